#include "table_reader.h"

#include <cassert>
#include <cstring>

namespace orbel {

namespace {

// Reads the next block; false at the end of the stream or where it failed.
bool fill(TableReader& r)
{
    if (r.ended) {
        return false;
    }
    r.next = 0;
    r.end = 0;
    // The first block holds at least the three bytes a mark can take, where
    // the stream has them, whatever sizes the source hands out.
    do {
        int error = 0;
        const long got = r.source.read(r.source.context, r.block + r.end, kTableBlock - r.end, error);
        if (got <= 0) {
            r.ended = true;
            r.failed = got < 0;
            r.error = got < 0 ? error : 0;
            if (r.failed) {
                r.end = 0; // bytes before a failure end no line
            }
            break;
        }
        r.end += static_cast<std::size_t>(got);
    } while (!r.started && r.end < 3);
    if (!r.started) {
        r.started = true;
        const auto* b = reinterpret_cast<const unsigned char*>(r.block);
        if (r.end >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
            r.next = 3;
        }
        r.utf16 = r.end >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
    }
    return r.next < r.end || !r.ended;
}

// Takes bytes into `line` up to the line feed or until it is full.
LineStatus readPiece(TableReader& r, bool lineBegun)
{
    r.lineSize = 0;
    r.lineContinues = false;
    for (;;) {
        if (r.next == r.end && !fill(r)) {
            if (r.failed) {
                return LineStatus::failed;
            }
            return lineBegun || r.lineSize > 0 ? LineStatus::line : LineStatus::end;
        }
        const char* start = r.block + r.next;
        const std::size_t available = r.end - r.next;
        const void* feed = std::memchr(start, '\n', available);
        const std::size_t size =
            feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : available;
        const std::size_t room = kLineCapacity - r.lineSize;
        if (size > room || (size == room && feed == nullptr)) {
            std::memcpy(r.line + r.lineSize, start, room);
            r.lineSize = kLineCapacity;
            r.next += room;
            r.lineContinues = true;
            return LineStatus::line;
        }
        std::memcpy(r.line + r.lineSize, start, size);
        r.lineSize += size;
        r.next += size;
        if (feed != nullptr) {
            r.next += 1;
            return LineStatus::line;
        }
        lineBegun = true;
    }
}

} // namespace

void openTableReader(TableReader& reader, BlockSource source)
{
    reader.source = source;
    reader.started = false;
    reader.ended = false;
    reader.failed = false;
    reader.error = 0;
    reader.utf16 = false;
    reader.lineNumber = 0;
    reader.lineSize = 0;
    reader.lineContinues = false;
    reader.next = 0;
    reader.end = 0;
}

LineStatus readLine(TableReader& reader)
{
    assert(!reader.lineContinues);
    reader.lineNumber += 1;
    return readPiece(reader, false);
}

LineStatus readMoreOfLine(TableReader& reader)
{
    assert(reader.lineContinues);
    return readPiece(reader, true);
}

} // namespace orbel
