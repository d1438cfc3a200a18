// The lines of a table as orbel-check reads them: the entries of a line
// (split at blanks, of ASCII and of other alphabets, up to a comment), what
// a line that is no row may be (a comment, a header, one of orbel's own
// lines), and the quoting of a table's text in a message.
#pragma once

#include <cstddef>
#include <string>

namespace orbel {

inline constexpr int kMaxFields = 8;

// A line's entries, in order, as places in the line.
struct Fields {
    const char* text[kMaxFields];
    std::size_t size[kMaxFields];
    int count; // kMaxFields + 1: more than kMaxFields (the first kMaxFields are there)
};

// The entries of the `size` bytes at `line`: separated by blanks (blank, tab,
// carriage return, vertical tab, form feed; the no-break space C2 A0, the
// spaces of U+2000 to U+200A, U+202F, U+205F, the ideographic space U+3000
// and the byte-order mark U+FEFF of UTF-8; A0 after a byte of ASCII, the
// no-break space of the ANSI code pages), up to an entry after the first that
// begins with '#', a comment.
Fields fieldsOf(const char* line, std::size_t size);

std::string fieldText(const Fields& f, int i);

// A blank byte of ASCII (see fieldsOf).
bool isBlank(char c);

// The line begins with a letter: of ASCII, or the lead byte of a letter of
// another alphabet in UTF-8.
bool beginsWithLetter(const Fields& f);

// The line is a comment: it begins with #, //, -- or ;.
bool isComment(const Fields& f);

// The line is one orbel itself prints about its rows: the banner, the
// prompts, the model and F, a prompt's request to answer again, the
// decoding error and the result line.
bool isOrbelsOwnLine(const Fields& f);

// The `size` bytes at `text` are 0s and 1s, at least one.
bool onlyBits(const char* text, std::size_t size);

// A text of the table as a message quotes it: in backquotes, at most 60
// bytes (then "..."), control bytes and bytes that are no UTF-8 as '?'.
std::string quoted(const char* text, std::size_t size);
std::string quoted(const std::string& text);

} // namespace orbel
