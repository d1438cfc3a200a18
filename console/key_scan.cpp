#include "console/key_scan.h"

namespace orbel {

namespace {

constexpr unsigned char kEsc = 0x1b;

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

bool isKeyTilde(unsigned number)
{
    switch (number) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:   // Home .. End
    case 11: case 12: case 13: case 14: case 15:                      // F1 .. F5
    case 17: case 18: case 19: case 20: case 21:                      // F6 .. F10
    case 23: case 24:                                                 // F11, F12
        return true;
    default:
        return false;
    }
}

// b[0] is ESC, b[1] is '['.
KeyScanResult scanCsi(const unsigned char* b, std::size_t n)
{
    if (n < 3) {
        return incomplete();
    }
    if (b[2] == '[') { // Linux console F1 .. F5: ESC [ [ A .. E
        if (n < 4) {
            return incomplete();
        }
        return KeyScanResult{b[3] >= 'A' && b[3] <= 'E' ? KeyScan::key : KeyScan::ignored, 4};
    }
    if (b[2] == 'M') { // X10 mouse report: three more bytes
        if (n < 6) {
            return incomplete();
        }
        return KeyScanResult{KeyScan::ignored, 6};
    }
    // Parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, final 0x40-0x7E.
    std::size_t i = 2;
    bool plain = true; // only digits and ';' among the parameters
    unsigned first = 0;
    bool inFirst = true;
    for (; i < n && b[i] >= 0x20 && b[i] <= 0x3f; ++i) {
        const unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            if (inFirst && first < 1000) {
                first = first * 10 + (c - '0');
            }
        } else if (c == ';') {
            inFirst = false;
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
    switch (final) {
    case 'A': case 'B': case 'C': case 'D': // arrows
    case 'H': case 'F':                     // Home, End
    case 'P': case 'Q': case 'R': case 'S': // F1 .. F4
        return KeyScanResult{KeyScan::key, length};
    case '~':
        return KeyScanResult{isKeyTilde(first) ? KeyScan::key : KeyScan::ignored, length};
    default:
        return KeyScanResult{KeyScan::ignored, length};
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

} // namespace

KeyScanResult scanKey(const unsigned char* bytes, std::size_t count)
{
    if (bytes[0] != kEsc) {
        return scanCharacter(bytes, count);
    }
    if (count < 2) {
        return incomplete();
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

} // namespace orbel

namespace orbel {

bool feedKeyByte(KeyBuffer& buffer, unsigned char byte)
{
    if (buffer.skipping) {
        if (byte >= 0x20 && byte <= 0x3f) {
            return false; // still a parameter or intermediate byte
        }
        buffer.skipping = false;
        if (byte >= 0x40 && byte <= 0x7e) {
            return false; // the final byte ends the sequence
        }
    }
    buffer.bytes[buffer.count++] = byte;
    while (buffer.count > 0) {
        const KeyScanResult r = scanKey(buffer.bytes, buffer.count);
        if (r.kind == KeyScan::key) {
            buffer.count = 0;
            return true;
        }
        if (r.kind == KeyScan::incomplete) {
            if (buffer.count == kMaxSequence) {
                buffer.count = 0; // a sequence too long to be a key
                buffer.skipping = true;
            }
            return false;
        }
        // Drop the sequence that does not count and scan what follows it.
        if (r.length == kMaxSequence) {
            buffer.skipping = true; // cut at the limit: its end is still to come
        }
        for (std::size_t i = r.length; i < buffer.count; ++i) {
            buffer.bytes[i - r.length] = buffer.bytes[i];
        }
        buffer.count -= r.length;
    }
    return false;
}

} // namespace orbel
