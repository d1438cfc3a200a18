#include "key_scan.h"

namespace orbel::posix {

namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;

enum Skipping { notSkipping = 0,
                skippingSequence = 1,
                skippingString = 2,
                skippingStringEscape = 3 };

KeyScanResult incomplete()
{
    return KeyScanResult{KeyScan::incomplete, 0};
}

// Length of the UTF-8 character that `lead` begins, or 0 where it begins none.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf) {
        return 2;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        return 4;
    }
    return 0;
}

KeyScanResult scanCharacter(const unsigned char* b, std::size_t n)
{
    const std::size_t length = utf8Length(b[0]);
    if (length == 0) {
        return KeyScanResult{KeyScan::key, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n) {
            return incomplete();
        }
        if ((b[i] & 0xc0) != 0x80) {
            // Not UTF-8 after all: the lead byte is a character of its own.
            return KeyScanResult{KeyScan::key, 1};
        }
    }
    return KeyScanResult{KeyScan::key, length};
}

// Whether `matches` holds for the forms of a key of kTerminalKeys or
// kTerminalOnlyKeys.
template <typename Match>
bool isFormOfAKey(Match matches)
{
    for (const TerminalKey& k : kTerminalKeys) {
        if (matches(k.forms)) {
            return true;
        }
    }
    for (const TerminalOnlyKey& k : kTerminalOnlyKeys) {
        if (matches(k.forms)) {
            return true;
        }
    }
    return false;
}

// The numbered keys, ESC [ number ~ (and rxvt's ^ @ $ forms).
bool isNumberedKey(unsigned number)
{
    return number != 0 &&
           isFormOfAKey([number](const TerminalKeyForms& f) { return f.numbers[0] == number || f.numbers[1] == number; });
}

// The keys sent as ESC [ final.
bool isKeyFinal(unsigned char c)
{
    return isFormOfAKey([c](const TerminalKeyForms& f) { return f.final != 0 && static_cast<unsigned char>(f.final) == c; });
}

// rxvt's Shift with a key, ESC [ final.
bool isShiftedKeyFinal(unsigned char c)
{
    return isFormOfAKey(
        [c](const TerminalKeyForms& f) { return f.shiftedFinal != 0 && static_cast<unsigned char>(f.shiftedFinal) == c; });
}

// The Linux console's keys, ESC [ [ final.
bool isLinuxKeyFinal(unsigned char c)
{
    return isFormOfAKey(
        [c](const TerminalKeyForms& f) { return f.linuxFinal != 0 && static_cast<unsigned char>(f.linuxFinal) == c; });
}

// b[0] is ESC, b[1] is '['.
KeyScanResult scanCsi(const unsigned char* b, std::size_t n)
{
    if (n < 3) {
        return incomplete();
    }
    if (b[2] == '[') { // the Linux console's keys: ESC [ [ final
        if (n < 4) {
            return incomplete();
        }
        return KeyScanResult{isLinuxKeyFinal(b[3]) ? KeyScan::key : KeyScan::ignored, 4};
    }
    if (b[2] == 'M') { // X10 mouse report: three more bytes
        if (n < 6) {
            return incomplete();
        }
        return KeyScanResult{KeyScan::ignored, 6};
    }
    // Parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, final 0x40-0x7E.
    // "Plain" parameters are decimal numbers separated by ';'.
    std::size_t i = 2;
    bool plain = true;
    unsigned values[2] = {0, 0};
    std::size_t params = 0; // numbers begun so far
    bool inNumber = false;
    for (; i < n && b[i] >= 0x20 && b[i] <= 0x3f; ++i) {
        const unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            if (!inNumber) {
                inNumber = true;
                ++params;
            }
            if (params <= 2 && values[params - 1] < 1000) {
                values[params - 1] = values[params - 1] * 10 + (c - '0');
            }
        } else if (c == ';') {
            if (!inNumber) {
                ++params; // an empty parameter
            }
            inNumber = false;
        } else if (c == '$' && plain && params == 1 && inNumber) {
            // rxvt's Shift with a numbered key: ESC [ number $
            return KeyScanResult{isNumberedKey(values[0]) ? KeyScan::key : KeyScan::ignored, i + 1};
        } else {
            plain = false;
        }
        if (i + 1 >= kMaxSequence) {
            return KeyScanResult{KeyScan::ignored, i + 1};
        }
    }
    if (i >= n) {
        return incomplete();
    }
    const unsigned char final = b[i];
    const std::size_t length = i + 1;
    if (final < 0x40 || final > 0x7e) {
        // A byte that cannot be part of a CSI sequence ends it unfinished;
        // it is left for the next scan.
        return KeyScanResult{KeyScan::ignored, i};
    }
    if (!plain) {
        return KeyScanResult{KeyScan::ignored, length};
    }
    const KeyScanResult key{KeyScan::key, length};
    const KeyScanResult ignored{KeyScan::ignored, length};
    switch (final) {
    case 'R':
        // F3, or a cursor-position report ESC [ row ; column R, which never counts.
        return params == 0 || (params == 2 && values[0] == 1 && values[1] >= 2 && values[1] <= 16) ? key : ignored;
    case '~':
    case '^':
    case '@': // numbered keys; rxvt's Ctrl and Ctrl+Shift forms
        return isNumberedKey(values[0]) && params >= 1 && params <= 2 ? key : ignored;
    default:
        if (isKeyFinal(final)) {
            return key;
        }
        if (isShiftedKeyFinal(final)) {
            return params == 0 ? key : ignored;
        }
        return ignored;
    }
}

// b[0] is ESC, b[1] is 'O': SS3, an optional modifier digit, one final byte.
KeyScanResult scanSs3(const unsigned char* b, std::size_t n)
{
    std::size_t i = 2;
    while (i < n && b[i] >= '0' && b[i] <= '9' && i < kMaxSequence) {
        ++i;
    }
    if (i >= n) {
        return incomplete();
    }
    if (i >= kMaxSequence) {
        return KeyScanResult{KeyScan::ignored, i};
    }
    const unsigned char final = b[i];
    if (final >= 0x40 && final <= 0x7e) {
        return KeyScanResult{KeyScan::key, i + 1};
    }
    return KeyScanResult{KeyScan::ignored, i};
}

// b[0] is ESC, b[1] opens a control string (] P _ ^ X): it runs up to BEL or
// ESC \; an ESC followed by anything else ends it where the ESC stands.
KeyScanResult scanString(const unsigned char* b, std::size_t n)
{
    for (std::size_t i = 2; i < n; ++i) {
        if (b[i] == kBel) {
            return KeyScanResult{KeyScan::ignored, i + 1};
        }
        if (b[i] == kEsc) {
            if (i + 1 >= n) {
                return incomplete();
            }
            return KeyScanResult{KeyScan::ignored, b[i + 1] == '\\' ? i + 2 : i};
        }
    }
    if (n >= kMaxSequence) {
        return KeyScanResult{KeyScan::ignored, n};
    }
    return incomplete();
}

bool opensString(unsigned char c)
{
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// Whether a sequence of `n` bytes that does not count ends with its own last
// byte (a final byte, BEL or ESC \\) rather than being cut short.
bool endsWhole(const unsigned char* b, std::size_t n)
{
    if (opensString(b[1])) {
        return b[n - 1] == kBel || (b[n - 1] == '\\' && b[n - 2] == kEsc);
    }
    return b[n - 1] >= 0x40 && b[n - 1] <= 0x7e;
}

} // namespace

KeyScanResult scanKey(const unsigned char* bytes, std::size_t count)
{
    if (bytes[0] != kEsc) {
        return scanCharacter(bytes, count);
    }
    if (count < 2) {
        return incomplete();
    }
    if (opensString(bytes[1])) {
        return scanString(bytes, count);
    }
    switch (bytes[1]) {
    case '[':
        return scanCsi(bytes, count);
    case 'O':
        return scanSs3(bytes, count);
    case kEsc: {
        // ESC ESC: Alt with a key that sends a sequence, or Alt with Escape.
        if (count < 3) {
            return incomplete();
        }
        if (bytes[2] != '[' && bytes[2] != 'O') {
            return KeyScanResult{KeyScan::key, 2};
        }
        const KeyScanResult inner = bytes[2] == '[' ? scanCsi(bytes + 1, count - 1)
                                                    : scanSs3(bytes + 1, count - 1);
        if (inner.kind == KeyScan::incomplete) {
            return inner;
        }
        return KeyScanResult{inner.kind, inner.length + 1};
    }
    default: {
        // Alt with a character.
        const KeyScanResult inner = scanCharacter(bytes + 1, count - 1);
        if (inner.kind == KeyScan::incomplete) {
            return inner;
        }
        return KeyScanResult{KeyScan::key, inner.length + 1};
    }
    }
}

void pushKeyByte(KeyBuffer& buffer, unsigned char byte)
{
    switch (buffer.skipping) {
    case skippingSequence:
        if (byte >= 0x20 && byte <= 0x3f) {
            return; // still a parameter or intermediate byte
        }
        buffer.skipping = notSkipping;
        if (byte >= 0x40 && byte <= 0x7e) {
            return; // the final byte ends the sequence
        }
        break;
    case skippingString:
        if (byte == kBel) {
            buffer.skipping = notSkipping;
        } else if (byte == kEsc) {
            buffer.skipping = skippingStringEscape;
        }
        return;
    case skippingStringEscape:
        buffer.skipping = notSkipping;
        if (byte == '\\') {
            return; // ESC \ ends the string
        }
        // The ESC ended the string and begins what follows.
        buffer.bytes[buffer.count++] = kEsc;
        break;
    default:
        break;
    }
    buffer.bytes[buffer.count++] = byte;
}

bool takeKeySequence(KeyBuffer& buffer, bool timedOut, KeySequence& out)
{
    while (buffer.count > 0) {
        KeyScanResult r = scanKey(buffer.bytes, buffer.count);
        if (r.kind == KeyScan::incomplete) {
            if (timedOut) {
                r = KeyScanResult{KeyScan::key, buffer.count};
            } else if (buffer.count == kMaxSequence) {
                // Too long to be a key: pass over the rest of it.
                buffer.skipping = buffer.bytes[0] == kEsc && buffer.count > 1 && opensString(buffer.bytes[1])
                                      ? skippingString
                                      : skippingSequence;
                r = KeyScanResult{KeyScan::ignored, buffer.count};
            } else {
                return false;
            }
        } else if (r.kind == KeyScan::ignored && r.length == kMaxSequence && !endsWhole(buffer.bytes, r.length)) {
            // Cut at the limit: its end is still to come.
            buffer.skipping = opensString(buffer.bytes[1]) ? skippingString : skippingSequence;
        }
        out.kind = r.kind;
        out.length = r.length;
        for (std::size_t i = 0; i < r.length; ++i) {
            out.bytes[i] = buffer.bytes[i];
        }
        for (std::size_t i = r.length; i < buffer.count; ++i) {
            buffer.bytes[i - r.length] = buffer.bytes[i];
        }
        buffer.count -= r.length;
        return true;
    }
    return false;
}

} // namespace orbel::posix
