// The lines of a table, read from a stream in constant memory: one block of
// the stream and one line (up to kLineCapacity bytes) at a time, so that a
// table of any length is read in the same few kilobytes.
//
// A UTF-8 byte-order mark at the very start (Notepad writes one) is skipped;
// a UTF-16 one (what PowerShell's > writes) is noted in `utf16` and left in
// the first line, for the caller to say what the file is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbel {

// Where the bytes come from: read(context, buffer, size, error) reads up to
// `size` bytes (at least 1), returning how many, 0 at the end of the
// stream, or -1 where it failed, with the system's error code in `error`.
struct BlockSource {
    long (*read)(void* context, char* buffer, std::size_t size, int& error);
    void* context;
};

inline constexpr std::size_t kLineCapacity = 4096;
inline constexpr std::size_t kTableBlock = std::size_t{1} << 16;

struct TableReader {
    BlockSource source;
    bool started;             // the start has been looked at for a byte-order mark
    bool ended;               // the source has reported its end or a failure; it is not asked again
    bool failed;              // ... a failure
    int error;                // ... with this system error code
    bool utf16;               // the stream starts with a UTF-16 byte-order mark
    std::uint64_t lineNumber; // of the line being read, from 1
    std::size_t lineSize;     // the bytes of it in `line`
    bool lineContinues;       // it goes on past them: readMoreOfLine reads the next piece
    std::size_t next;         // the next byte of `block` to take
    std::size_t end;          // one past the last byte read into it
    char line[kLineCapacity];
    char block[kTableBlock];
};

// Prepares `reader`, which is large: keep it in static storage.
void openTableReader(TableReader& reader, BlockSource source);

enum class LineStatus { line,  // a line, or its next piece, is in `line`
                        end,   // the stream ended before another line began
                        failed // reading failed (`error` says why); a line cut short by it is not given
};

// Reads the next line, without its line feed, into `line`: the whole line,
// or where it is longer than kLineCapacity its first piece, with
// lineContinues set. A last line without a line feed counts as a line.
LineStatus readLine(TableReader& reader);

// Reads the next piece of a line whose first was too long for `line`
// (lineContinues set). The piece may be empty where the line ended just
// after the last one.
LineStatus readMoreOfLine(TableReader& reader);

} // namespace orbel
