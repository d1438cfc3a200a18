// The Output's writes: a full buffer goes out in whole blocks of the stream,
// with no byte lost or moved; and after a failed write the stream is taken
// as gone, so that nothing more is written to it and its failure handler is
// called once.
#include "output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A destination that keeps every byte and the size of each write.
struct Recorder {
    std::string bytes;
    std::vector<std::size_t> writes;
};

bool record(void* context, const char* bytes, std::size_t size)
{
    Recorder& r = *static_cast<Recorder*>(context);
    r.bytes.append(bytes, size);
    r.writes.push_back(size);
    return true;
}

orbel::Output g_recorded; // large: in static storage

// Text that a shift of the bytes would show: each piece differs from the
// one before.
std::string piece(int i)
{
    return std::to_string(i) + (i % 7 == 0 ? std::string(static_cast<std::size_t>(1000 + i % 3000), static_cast<char>('a' + i % 26)) : ";");
}

// Prints that start the stream off a block (a prompt flushed on its own),
// then fill the buffer many times, by both ways of appending, with a flush
// now and then (as at a prompt): every write made because the buffer was
// full ends at a multiple of kOutputBlock of the stream, and the bytes
// arrive whole and in order.
TEST(OutputWrites, AFullBufferGoesOutInWholeBlocksOfTheStream)
{
    Recorder r;
    orbel::openOutputTo(g_recorded, orbel::OutputDestination{record, &r});
    std::string expected = "Input x (dec): ";
    orbel::writeOutput(g_recorded, expected.c_str());
    orbel::flushOutput(g_recorded);
    std::vector<bool> flushed(r.writes.size(), true); // which writes were flushes
    for (int i = 0; expected.size() < 8 * sizeof g_recorded.buffer; ++i) {
        const std::string text = piece(i);
        if (i % 2 == 0) {
            orbel::writeOutput(g_recorded, text.data(), text.size());
        } else {
            char* at = orbel::reserveOutput(g_recorded, text.size());
            std::memcpy(at, text.data(), text.size());
            orbel::commitOutput(g_recorded, at + text.size());
        }
        expected += text;
        flushed.resize(r.writes.size(), false);
        if (i % 301 == 300) {
            orbel::flushOutput(g_recorded);
            flushed.resize(r.writes.size(), true);
        }
    }
    orbel::flushOutput(g_recorded);
    flushed.resize(r.writes.size(), true);
    std::size_t end = 0;
    int full = 0;
    for (std::size_t k = 0; k < r.writes.size(); ++k) {
        end += r.writes[k];
        if (!flushed[k]) {
            ++full;
            EXPECT_EQ(end % orbel::kOutputBlock, 0u) << "write " << k << " of " << r.writes[k] << " bytes";
        }
    }
    EXPECT_GE(full, 5);
    EXPECT_LT(full, static_cast<int>(r.writes.size()) - 2) << "no flush between the full buffers' writes";
    EXPECT_EQ(r.bytes.size(), expected.size());
    EXPECT_TRUE(r.bytes == expected) << "bytes lost, doubled or out of order";
}

// A destination that fails its first write and would take every later one.
struct FailsOnce {
    int calls = 0;
    std::string written; // what the writes after the failed one were given
};

bool writeFailingOnce(void* context, const char* bytes, std::size_t size)
{
    FailsOnce& d = *static_cast<FailsOnce*>(context);
    if (++d.calls == 1) {
        return false;
    }
    d.written.append(bytes, size);
    return true;
}

int g_failures = 0;
int g_lastError = -1;

void countFailure(int error)
{
    ++g_failures;
    g_lastError = error;
}

orbel::Output g_out; // large: in static storage

// Prints after the failure of one flush, each way a print can reach the
// destination: a flush, a full buffer, the end of a print.
void printAfterTheFailure(orbel::Output& out)
{
    orbel::writeOutput(out, "after the failure\n");
    orbel::flushOutput(out);
    const std::string block(sizeof out.buffer + 100, 'x');
    orbel::writeOutput(out, block.data(), block.size()); // fills the buffer at least once
    char* at = orbel::reserveOutput(out, 64);
    std::memcpy(at, "reserved", 8);
    orbel::commitOutput(out, at + 8);
    orbel::endPrint(out);
    orbel::flushOutput(out);
}

TEST(OutputAfterAFailedWrite, ADestinationThatFailsOnceGetsNothingMore)
{
    // The failed write is a flush, or that of a full buffer, which keeps
    // what was appended past its block: that is dropped too.
    for (const bool fromFullBuffer : {false, true}) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(interactive ? "flushed at each print" : "flushed when full");
            SCOPED_TRACE(fromFullBuffer ? "a full buffer's write failed" : "a flush failed");
            FailsOnce destination;
            orbel::openOutputTo(g_out, orbel::OutputDestination{writeFailingOnce, &destination});
            g_out.interactive = interactive;
            g_failures = 0;
            orbel::setOutputFailureHandler(g_out, countFailure);
            if (fromFullBuffer) {
                const std::string full(orbel::kOutputBlock + orbel::kOutputSlack, 'y');
                orbel::writeOutput(g_out, full.data(), full.size());
                orbel::reserveOutput(g_out, 1); // the buffer's write, which fails
            } else {
                orbel::writeOutput(g_out, "first print\n");
                orbel::flushOutput(g_out);
            }
            ASSERT_EQ(destination.calls, 1);
            EXPECT_TRUE(g_out.failed);
            EXPECT_EQ(g_failures, 1);
            EXPECT_EQ(g_out.used, 0u) << "bytes kept after the failed write";
            printAfterTheFailure(g_out);
            EXPECT_EQ(destination.calls, 1) << "written to after it failed";
            EXPECT_EQ(destination.written, "");
            EXPECT_EQ(g_failures, 1) << "the failure handler is called once";
            EXPECT_EQ(g_out.used, 0u) << "the dropped prints are left in the buffer";
        }
    }
}

// A descriptor that fails for real (open for reading only: EBADF), and then
// becomes one that can be written (a file put in its place): the Output
// writes nothing more to it, and says so once, with the system's code.
TEST(OutputAfterAFailedWrite, ADescriptorThatFailedIsNotWrittenAgain)
{
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    orbel::openOutput(g_out, readOnly, false);
    g_failures = 0;
    g_lastError = -1;
    orbel::setOutputFailureHandler(g_out, countFailure);
    orbel::writeOutput(g_out, "first print\n");
    orbel::flushOutput(g_out);
    EXPECT_EQ(g_failures, 1);
    EXPECT_EQ(g_lastError, EBADF);
    EXPECT_EQ(g_out.error, EBADF);

    char path[] = "/tmp/orbel-output-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    ::unlink(path);
    ASSERT_EQ(::dup2(file, readOnly), readOnly); // the same number, now writable
    printAfterTheFailure(g_out);
    EXPECT_EQ(::lseek(file, 0, SEEK_END), 0) << "written to after it failed";
    EXPECT_EQ(g_failures, 1) << "the failure handler is called once";
    ::close(readOnly);
    ::close(file);
}

} // namespace
