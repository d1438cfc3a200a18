// Telling key presses apart in the bytes a terminal sends.
//
// A terminal in non-canonical mode sends a key press as one or more bytes,
// and mixes in reports of its own (mouse, focus, cursor position, colours).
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
// - the keys of kKeysEndingTheWait (key_wait.h) and the keys only a terminal
//   sends (kTerminalOnlyKeys), as CSI sequences in the forms of
//   kTerminalKeys below, with or without modifier parameters (ESC [ 1 ; 5 C
//   is Ctrl+Right, ESC [ 25 ; 2 ~ Shift+F13), and in rxvt's modified forms
//   of the numbered keys (final ^, @ or $ instead of ~);
// - SS3 sequences ESC O final (F1 to F4, arrows and Home/End in application
//   mode, the keypad's keys), also with a modifier digit.
// Sequences that do not count: every other CSI sequence (focus reports
// ESC [ I and ESC [ O, bracketed-paste marks ESC [ 200~ and ESC [ 201~,
// SGR mouse reports ESC [ < ... M or m, cursor-position reports
// ESC [ row ; column R, mode reports ESC [ ? mode ; value $ y, device
// attributes ESC [ ? ... c), X10 mouse reports ESC [ M followed by three bytes,
// and the terminal's control strings (colour and other replies), ESC ] ...,
// ESC P ..., ESC _ ..., ESC ^ ... and ESC X ..., each up to BEL or ESC \.
// ESC [ R is F3 or a cursor-position report (see kTerminalKeys).
// A CSI or SS3 sequence that runs to kMaxSequence bytes without its final
// byte is taken as a sequence that does not count, and so is a control
// string that long without its end.
#pragma once

#include "key_wait.h"

#include <cstddef>

namespace orbel::posix {

// Room for the longest sequence the tool must see whole: a terminal's
// device attributes (ESC [ ? 64 ; 1 ; 2 ; 6 ; 9 ; 15 ; ... c, 35 bytes from
// xterm), the reply that says all the replies the tool asked for are in.
inline constexpr std::size_t kMaxSequence = 64;

// How terminals send a key, as the final byte or the numbers of a CSI
// sequence (0 where the key has no such form).
struct TerminalKeyForms {
    char final;               // ESC [ final (and ESC O final in application mode)
    char shiftedFinal;        // rxvt's Shift with the key: ESC [ final
    unsigned char numbers[2]; // ESC [ number ~
    char linuxFinal;          // the Linux console's ESC [ [ final
};

struct TerminalKey {
    WaitKey key;
    TerminalKeyForms forms;
};

// The forms of each key of kKeysEndingTheWait, in its order. F3's final R
// is also that of a cursor-position report: ESC [ R with no parameters, or
// with 1 and a modifier from 2 to 16, is F3 (a report of row 1, column 2 to
// 16 reads the same and is taken as that key; the tool itself never asks for
// the cursor's position), any other ESC [ row ; column R a report.
inline constexpr TerminalKey kTerminalKeys[] = {
    {WaitKey::f1, {'P', 0, {11, 0}, 'A'}},
    {WaitKey::f2, {'Q', 0, {12, 0}, 'B'}},
    {WaitKey::f3, {'R', 0, {13, 0}, 'C'}},
    {WaitKey::f4, {'S', 0, {14, 0}, 'D'}},
    {WaitKey::f5, {0, 0, {15, 0}, 'E'}},
    {WaitKey::f6, {0, 0, {17, 0}, 0}},
    {WaitKey::f7, {0, 0, {18, 0}, 0}},
    {WaitKey::f8, {0, 0, {19, 0}, 0}},
    {WaitKey::f9, {0, 0, {20, 0}, 0}},
    {WaitKey::f10, {0, 0, {21, 0}, 0}},
    {WaitKey::f11, {0, 0, {23, 0}, 0}},
    {WaitKey::f12, {0, 0, {24, 0}, 0}},
    {WaitKey::up, {'A', 'a', {0, 0}, 0}},
    {WaitKey::down, {'B', 'b', {0, 0}, 0}},
    {WaitKey::right, {'C', 'c', {0, 0}, 0}},
    {WaitKey::left, {'D', 'd', {0, 0}, 0}},
    {WaitKey::insert, {0, 0, {2, 0}, 0}},
    {WaitKey::del, {0, 0, {3, 0}, 0}},
    {WaitKey::home, {'H', 0, {1, 7}, 0}},
    {WaitKey::end, {'F', 0, {4, 8}, 0}},
    {WaitKey::pageUp, {0, 0, {5, 0}, 0}},
    {WaitKey::pageDown, {0, 0, {6, 0}, 0}},
};
static_assert(coversKeysEndingTheWait(kTerminalKeys));

struct TerminalOnlyKey {
    const char* name;
    TerminalKeyForms forms;
};

// Keys that end the wait on a terminal beyond kKeysEndingTheWait: the keys
// above F12 (F13 to F20, or Shift with F3 to F10 on terminals that send them
// so; xterm sends F13 to F24 as F1 to F12 with a modifier), the keypad's
// centre and Shift+Tab.
inline constexpr TerminalOnlyKey kTerminalOnlyKeys[] = {
    {"F13", {0, 0, {25, 0}, 0}},
    {"F14", {0, 0, {26, 0}, 0}},
    {"F15", {0, 0, {28, 0}, 0}},
    {"F16", {0, 0, {29, 0}, 0}},
    {"F17", {0, 0, {31, 0}, 0}},
    {"F18", {0, 0, {32, 0}, 0}},
    {"F19", {0, 0, {33, 0}, 0}},
    {"F20", {0, 0, {34, 0}, 0}},
    {"keypad centre", {'E', 0, {0, 0}, 0}},
    {"keypad centre (G)", {'G', 0, {0, 0}, 0}},
    {"Shift+Tab", {'Z', 0, {0, 0}, 0}},
};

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
    // Passing over the rest of a sequence too long to keep: 0 not, 1 a CSI or
    // SS3 sequence (up to its final byte), 2 a control string (up to BEL or
    // ESC \), 3 a control string whose last byte was ESC.
    int skipping;
};

// One whole sequence, taken out of a KeyBuffer.
struct KeySequence {
    KeyScan kind; // key or ignored
    std::size_t length;
    unsigned char bytes[kMaxSequence];
};

// Adds one byte to the buffer (or passes over it, where the rest of a
// sequence too long to keep is under way).
void pushKeyByte(KeyBuffer& buffer, unsigned char byte);

// Takes the first whole sequence out of the buffer into `out`; false where
// the buffer holds none. With `timedOut` (no byte came within the caller's
// timeout) the bytes of a sequence still under way are taken as one key
// press that counts.
bool takeKeySequence(KeyBuffer& buffer, bool timedOut, KeySequence& out);

} // namespace orbel::posix
