// Telling key presses apart in the bytes a terminal sends.
//
// A terminal in non-canonical mode sends a key press as one or more bytes.
// scanKey looks at the bytes read so far and says whether they begin with a
// key press that ends the key wait, with a sequence that does not count, or
// with the start of a sequence that needs more bytes.
//
// Keys that count:
// - a character: any ASCII byte other than ESC (control characters such as
//   Enter, Tab, Backspace, Ctrl+C and Ctrl+D included), a whole UTF-8
//   character of two to four bytes, or a byte of 0x80 and above that begins
//   no UTF-8 character (a character of a single-byte code page);
// - Escape alone (told from the start of a sequence by the caller's timeout);
// - Alt with a character: ESC followed by that character;
// - CSI sequences ESC [ params final for the arrows (A B C D), Home (H, 1~,
//   7~), End (F, 4~, 8~), Insert (2~), Delete (3~), Page Up (5~), Page Down
//   (6~) and F1 to F12 (P Q R S, 11~ to 15~, 17~ to 21~, 23~, 24~), with or
//   without modifier parameters (ESC [ 1 ; 5 C is Ctrl+Right); the Linux
//   console's F1 to F5, ESC [ [ A to E;
// - SS3 sequences ESC O final (F1 to F4, arrows and Home/End in application
//   mode, the keypad's keys), also with a modifier digit.
// Sequences that do not count: every other CSI sequence (focus reports
// ESC [ I and ESC [ O, bracketed-paste marks ESC [ 200~ and ESC [ 201~,
// SGR mouse reports ESC [ < ... M or m), and X10 mouse reports ESC [ M
// followed by three bytes.
// A CSI or SS3 sequence that runs to kMaxSequence bytes without its final
// byte is taken as a sequence that does not count.
#pragma once

#include <cstddef>

namespace orbel {

inline constexpr std::size_t kMaxSequence = 32;

enum class KeyScan {
    incomplete, // the bytes so far begin a sequence that needs more
    key,        // the first `length` bytes are a key press that counts
    ignored,    // the first `length` bytes are a sequence that does not count
};

struct KeyScanResult {
    KeyScan kind;
    std::size_t length;
};

// Classifies the start of bytes[0 .. count). count must be at least 1.
// Where the result is incomplete and no further byte comes within the
// caller's timeout, the bytes so far are taken as a key press: a lone ESC is
// the Escape key, a cut UTF-8 character a character.
KeyScanResult scanKey(const unsigned char* bytes, std::size_t count);

// The bytes of a key press under way, fed one at a time as they arrive.
struct KeyBuffer {
    unsigned char bytes[kMaxSequence];
    std::size_t count; // bytes waiting to be classified; 0 between keys
    bool skipping;     // passing over the rest of a sequence too long to keep
};

// Adds one byte; true where it completes a key press that counts. Sequences
// that do not count are dropped whole as they complete. Where count is above
// 0 afterwards, a sequence has begun: when no further byte comes within the
// caller's timeout, those bytes are a key press that counts. A sequence that
// runs past kMaxSequence bytes is passed over up to and including its final
// byte.
bool feedKeyByte(KeyBuffer& buffer, unsigned char byte);

} // namespace orbel
