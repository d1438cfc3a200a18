// Any bytes as a table for orbel-check, handed out in pieces of sizes the
// first byte chooses, and ending in a failed read where the last byte is
// odd. The check must end with a status of 0, 1 or 2; its report must be
// whole lines; status 0 must end in "no mistake", and no other status may;
// status 2 must say why (a line of trouble or a failed read).
#include "check_run.h"

#include "output.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::size_t piece;
    bool failsAtEnd;
};

long readBytes(void* context, char* buffer, std::size_t size, int& error)
{
    auto* b = static_cast<Bytes*>(context);
    if (b->position == b->size) {
        if (b->failsAtEnd) {
            error = 5; // EIO
            return -1;
        }
        return 0;
    }
    std::size_t n = b->size - b->position;
    n = n < size ? n : size;
    n = n < b->piece ? n : b->piece;
    std::memcpy(buffer, b->data + b->position, n);
    b->position += n;
    return static_cast<long>(n);
}

bool keep(void* context, const char* bytes, std::size_t size)
{
    auto* report = static_cast<std::string*>(context);
    // Keep the end of the report only: enough to see how it ends.
    report->append(bytes, size);
    if (report->size() > 8192) {
        report->erase(0, report->size() - 4096);
    }
    return true;
}

orbel::CheckRun g_run;
orbel::Output g_out;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    Bytes bytes{data + 1, size - 1, 0, 1 + data[0] % 64u, (data[size - 1] & 1u) != 0};
    std::string report;
    orbel::openOutputTo(g_out, orbel::OutputDestination{keep, &report});
    const orbel::CheckResult r = orbel::runTableCheck(g_run, orbel::BlockSource{readBytes, &bytes}, "table", g_out);
    orbel::flushOutput(g_out);
    if (r.status < 0 || r.status > 2) {
        std::abort();
    }
    if (!report.empty() && report.back() != '\n') {
        std::abort();
    }
    const bool noMistake = report.size() >= 14 && report.compare(report.size() - 14, 14, "; no mistake.\n") == 0;
    if ((r.status == 0) != noMistake && r.status != 2) {
        std::abort();
    }
    if (r.status == 2 && r.trouble.empty() && !r.readFailed) {
        std::abort();
    }
    // A failed read is never a verdict.
    if ((r.readFailed && !bytes.failsAtEnd) || (bytes.failsAtEnd && r.status != 2)) {
        std::abort();
    }
    return 0;
}
