// Any bytes as standard input, read as the dialogue reads them: three whole
// numbers and a real, each asked again after an answer that is no number or
// out of range, until every field is answered or the input ends. Every
// number the reader accepts must be what strtol or strtod makes of the same
// text, and the reading must end: each round consumes input. Where the last
// byte is odd, the stream ends in a failed read instead of its end, and no
// number may be accepted unless a byte after it was read before the failure.
#include "number_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool failsAtEnd;
};

int next(void* context)
{
    auto* b = static_cast<Bytes*>(context);
    if (b->position < b->size) {
        return b->data[b->position++];
    }
    return b->failsAtEnd ? orbel::kByteError : orbel::kEndOfBytes;
}

// Bytes consumed so far: taken from the source and not held back.
std::size_t consumed(const Bytes& b, const orbel::InputCursor& in)
{
    return b.position - static_cast<std::size_t>(in.heldCount);
}

// The text of the number just read: from `start`, less white space before it.
std::string tokenFrom(const Bytes& b, std::size_t start, std::size_t end)
{
    while (start < end && std::strchr(" \t\n\v\f\r", b.data[start]) != nullptr && b.data[start] != '\0') {
        ++start;
    }
    return std::string(reinterpret_cast<const char*>(b.data + start), end - start);
}

void checkInteger(const std::string& token, orbel::ReadResult r, std::int32_t value)
{
    errno = 0;
    char* end = nullptr;
    const long long expected = std::strtoll(token.c_str(), &end, 10);
    if (static_cast<std::size_t>(end - token.c_str()) != token.size()) {
        std::abort(); // strtoll reads the number otherwise
    }
    const bool inRange = errno != ERANGE && expected >= std::numeric_limits<std::int32_t>::min() &&
                         expected <= std::numeric_limits<std::int32_t>::max();
    if (r == orbel::ReadResult::number ? (!inRange || expected != value) : inRange) {
        std::abort();
    }
}

void checkReal(const std::string& token, double value)
{
    char* end = nullptr;
    const double expected = std::strtod(token.c_str(), &end);
    if (static_cast<std::size_t>(end - token.c_str()) != token.size()) {
        std::abort();
    }
    if (std::memcmp(&expected, &value, sizeof value) != 0) {
        std::abort(); // not the same double (or not the same sign of zero)
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes{data, size, 0, size > 0 && (data[size - 1] & 1) != 0};
    orbel::InputCursor in = orbel::makeInputCursor(orbel::ByteSource{next, &bytes});
    int answered = 0;
    std::size_t rounds = 0;
    while (answered < 4) {
        if (++rounds > size + 8) {
            std::abort(); // a round that consumed nothing: the reading would never end
        }
        const std::size_t start = consumed(bytes, in);
        orbel::ReadResult r;
        std::int32_t integer = 0;
        double real = 0.0;
        if (answered < 3) {
            r = orbel::readInteger(in, integer);
        } else {
            r = orbel::readReal(in, real);
        }
        if (r == orbel::ReadResult::endOfInput) {
            break;
        }
        const std::string token = tokenFrom(bytes, start, consumed(bytes, in));
        if (r == orbel::ReadResult::number || r == orbel::ReadResult::outOfRange) {
            if (answered < 3) {
                checkInteger(token, r, integer);
            } else if (r == orbel::ReadResult::number) {
                checkReal(token, real);
            } else {
                std::abort(); // reals are never out of range
            }
        }
        if (r == orbel::ReadResult::number && bytes.failsAtEnd && bytes.position == bytes.size && in.heldCount == 0) {
            std::abort(); // the failed read may have cut the number short
        }
        if (r == orbel::ReadResult::number) {
            ++answered;
        } else {
            orbel::dropRestOfLine(in);
        }
    }
    return 0;
}
