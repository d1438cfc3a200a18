/*
 * Keeps lines already entered in a flat buffer and hands them out again one read at a time.
 * keepWholeLines moves the unread bytes to the front, appends the complete lines and notes their
 * text as shown; takeKeptLine then advances next through them. The bytes from next up to used are
 * still to be returned.
 */
#include "typed_lines.h"

#include <cassert>
#include <cstring>

namespace orbel::posix {

namespace {

bool isEndOfFile(const LineEnds& ends, char c)
{
    const auto u = static_cast<unsigned char>(c);
    // An unset eof of -1 matches nothing, since u is 0 to 255.
    return u == 0 || static_cast<int>(u) == ends.eof;
}

bool endsLine(const LineEnds& ends, char c)
{
    const int u = static_cast<unsigned char>(c);
    return u == '\n' || u == ends.eol || u == ends.eol2 || isEndOfFile(ends, c);
}

} // namespace

void keepWholeLines(TypedLines& lines, const LineEnds& ends, const char* raw, std::size_t size,
                    ScreenRecord& shown)
{
    // The lines returned already make room at the front.
    if (lines.next > 0) {
        std::memmove(lines.bytes, lines.bytes + lines.next, lines.used - lines.next);
        lines.used -= lines.next;
        lines.next = 0;
    }
    lines.ends = ends;
    std::size_t room = sizeof lines.bytes - lines.used;
    std::size_t whole = 0; // the end of the last line that fits
    // Stopping at room drops a line that fits only in part: with room 4, "ab\ncd\n" keeps 3 bytes.
    for (std::size_t i = 0; i < size && i < room; ++i) {
        if (endsLine(ends, raw[i])) {
            whole = i + 1;
        }
    }
    std::memcpy(lines.bytes + lines.used, raw, whole);
    lines.used += whole;
    // As echoed: all but the end-of-file characters.
    std::size_t from = 0;
    for (std::size_t i = 0; i < whole; ++i) {
        if (isEndOfFile(ends, raw[i])) {
            noteEchoedText(shown, raw + from, i - from);
            from = i + 1;
        }
    }
    noteEchoedText(shown, raw + from, whole - from);
}

bool hasKeptLines(const TypedLines& lines)
{
    return lines.next < lines.used;
}

long takeKeptLine(TypedLines& lines, char* buffer, std::size_t size)
{
    assert(size > 0);
    if (!hasKeptLines(lines)) {
        return -1;
    }
    std::size_t end = lines.next;
    while (!endsLine(lines.ends, lines.bytes[end])) {
        ++end; // every kept line has its end
    }
    const bool endOfFile = isEndOfFile(lines.ends, lines.bytes[end]);
    const std::size_t length = end - lines.next + (endOfFile ? 0 : 1);
    const std::size_t n = length < size ? length : size;
    std::memcpy(buffer, lines.bytes + lines.next, n);
    lines.next += n;
    // A line cut short by size leaves its end-of-file character for a later call. Once the text is
    // used up the character goes too, or the next read would return 0, a false end of input.
    if (endOfFile && n == length) {
        ++lines.next; // the end-of-file character, returned as the read's end
    }
    return static_cast<long>(n);
}

} // namespace orbel::posix
