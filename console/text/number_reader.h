// Reading the dialogue's numbers from a byte stream, by our own rules.
//
// Forms accepted (the C locale's, without the extensions of strtod):
//   integer: an optional '+' or '-', then one or more decimal digits.
//   real:    an optional sign, then one or more decimal digits with at most one
//            point before, among or after them (5, 5., .5, 5.5), then an
//            optional exponent: 'e' or 'E', an optional sign and digits.
// White space before a number (blank, tab, line ends, vertical tab, form
// feed) is skipped, so empty lines are no answer. A read stops at the first
// byte that cannot continue the number; that byte and the rest of the line
// stay for the next read. An 'e' or a sign that begins no complete exponent
// is given back too: "1e+x" reads as 1 and leaves "e+x".
//
// Results, and what each leaves in the stream:
// - number:      value written; the stream stands right after the number.
// - notANumber:  value untouched; nothing that follows a lone sign, a point or
//                an 'e' has been consumed beyond those characters.
// - outOfRange:  an integer beyond the signed 32-bit range; value untouched,
//                all its digits consumed. Reals never get this result: beyond
//                the range of a double they read as +-infinity, below the
//                smallest subnormal as +-0, and otherwise as the double
//                nearest to the exact decimal value (ties to even).
// - endOfInput:  the stream ended before any number began, or it failed
//                (kByteError) before the number was complete: a number cut
//                short by a failed read is never taken as a whole one. The
//                value is untouched.
// Once the source has reported its end or an error it is never asked again,
// so a terminal's end of input (Ctrl+D) ends every later read at once as
// well.
// Memory is constant whatever the length of the input.
#pragma once

#include <cstdint>

namespace orbel {

// Where the bytes come from: next(context) returns the next byte (0 to 255),
// kEndOfBytes at the end of the stream or kByteError where it failed.
inline constexpr int kEndOfBytes = -1;
inline constexpr int kByteError = -2;

struct ByteSource {
    int (*next)(void* context);
    void* context;
};

// A byte source with the few bytes of look-ahead that the reader needs.
struct InputCursor {
    ByteSource source;
    int held[3]; // bytes read ahead and given back, the next one last
    int heldCount;
    bool ended;  // the source has returned kEndOfBytes or kByteError
    bool failed; // ... and it was kByteError
};

InputCursor makeInputCursor(ByteSource source);

enum class ReadResult { number,
                        notANumber,
                        outOfRange,
                        endOfInput };

ReadResult readInteger(InputCursor& in, std::int32_t& value);
ReadResult readReal(InputCursor& in, double& value);

// Consumes everything up to and including the next line feed, or to the end.
void dropRestOfLine(InputCursor& in);

// Reads `text`, a zero-terminated string such as a command-line argument,
// as one real by the rules above: true, with value written, where the text
// is one number (white space before it skipped, as at a prompt) with
// nothing after it; false otherwise, value untouched.
bool readWholeReal(const char* text, double& value);

// The same for one integer: number (value written) or outOfRange where the
// text is one integer, within or beyond the signed 32-bit range, with
// nothing after it; notANumber otherwise. Leading zeros and a sign are
// taken, as at a prompt: 0000027 and +27 are 27.
ReadResult readWholeInteger(const char* text, std::int32_t& value);

} // namespace orbel
