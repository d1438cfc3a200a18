#include "input.h"

#include "stream_io.h"

#include <cassert>
#include <cstring>

namespace orbel {

namespace {

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr std::size_t kPasteMarkLength = sizeof kPasteStart - 1;

// Reads more bytes after those not yet handed out; false where the input
// has ended (or failed) with nothing more read.
bool fill(Input& in)
{
    if (in.ended) {
        return false;
    }
    if (in.next > 0) {
        std::memmove(in.buffer, in.buffer + in.next, in.end - in.next);
        in.end -= in.next;
        in.next = 0;
    }
    // There is room: the caller looks ahead by a few bytes only.
    assert(in.end < sizeof in.buffer);
    const long n = readSome(in.fd, in.buffer + in.end, sizeof in.buffer - in.end, in.error);
    if (n <= 0) {
        in.ended = true;
        in.failed = n < 0;
        return false;
    }
    in.end += static_cast<std::size_t>(n);
    return true;
}

// True where the bytes from `in.next` on begin with `text`, reading more as
// needed to tell; stops reading as soon as a byte differs.
bool startsWith(Input& in, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (in.next + i == in.end && !fill(in)) {
            return false;
        }
        if (in.buffer[in.next + i] != text[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

void openInput(Input& in, int fd, bool terminal)
{
    in.fd = fd;
    in.terminal = terminal;
    in.started = false;
    in.ended = false;
    in.failed = false;
    in.error = 0;
    in.next = 0;
    in.end = 0;
}

int nextInputByte(Input& in)
{
    if (!in.started) {
        in.started = true;
        if (startsWith(in, kByteOrderMark, 3)) {
            in.next += 3;
        }
    }
    for (;;) {
        if (in.next == in.end && !fill(in)) {
            return in.failed ? kByteError : kEndOfBytes;
        }
        if (in.terminal && in.buffer[in.next] == '\x1b' &&
            (startsWith(in, kPasteStart, kPasteMarkLength) || startsWith(in, kPasteEnd, kPasteMarkLength))) {
            in.next += kPasteMarkLength;
            continue;
        }
        return static_cast<unsigned char>(in.buffer[in.next++]);
    }
}

ByteSource inputSource(Input& in)
{
    return ByteSource{[](void* context) { return nextInputByte(*static_cast<Input*>(context)); }, &in};
}

} // namespace orbel
