// The dialogue's bytes through the standard descriptors, with nothing lost.
//
// Another process that shares a pipe or terminal with the tool can make it
// non-blocking, and any signal can cut a read or a write short. These calls
// see such a stream through: they stop only where the stream itself has
// failed or ended, never because a call was interrupted or would have
// blocked. One implementation per platform: posix/stream_io.cpp,
// windows/stream_io.cpp.
#pragma once

#include <cstddef>

namespace orbel {

// Writes all `size` bytes to descriptor `fd`. A write interrupted by a signal
// is made again, a descriptor that would block is waited on until it can
// take bytes, and a short write is continued where it stopped. Returns 0
// where every byte was written, or the system's error code (POSIX: the errno
// value; Windows: the GetLastError value) of a real failure: a closed pipe,
// a full disk, a write past the file-size limit, an I/O error, a descriptor
// that is not open or not open for writing. The bytes not yet written are
// then lost, and so would be any later ones.
//
// Windows: each line feed is written as CR LF, the platform's line end.
int writeAll(int fd, const char* bytes, std::size_t size);

// Reads up to `size` bytes (at least 1) from descriptor `fd` into `buffer`,
// waiting for them as long as it takes: an interrupted read is made again
// and a descriptor that would block is waited on until it has bytes.
// Returns how many were read, 0 at the end of the input, or -1 on a real
// error, whose system's error code is then in `error`: the descriptor is
// not open or not open for reading, it is a directory, a terminal that was
// hung up (POSIX: its read says the input ended, but the terminal is gone),
// an I/O error.
//
// Windows: the descriptor's text mode applies (CR LF reads as LF).
long readSome(int fd, char* buffer, std::size_t size, int& error);

// Opens the file at `path` for reading, as a descriptor for readSome (on
// Windows in binary mode: CR LF reads as it is). Returns the descriptor, or
// -1 with the system's error code in `error`.
int openForReading(const char* path, int& error);

// Opens the file at `path` for writing, made anew or emptied (POSIX: with
// the modes the umask leaves of 0666), as a descriptor for writeAll.
// Returns the descriptor, or -1 with the system's error code in `error`.
int createFile(const char* path, int& error);

// Closes a descriptor that createFile opened. Returns 0, or the system's
// error code where the file may not hold every byte written to it (a full
// disk or an I/O error reported at the close).
int closeFile(int fd);

// Whether a write's error code says that the reader of a pipe went away
// (POSIX: EPIPE; Windows: a pipe being closed, broken or not connected).
bool isClosedPipe(int error);

// The system's text for an error code, without a final line end or full
// stop, such as "No space left on device", written into `text` (at most
// `capacity` bytes, at least 1, a terminating zero included).
void describeError(int error, char* text, std::size_t capacity);

} // namespace orbel
