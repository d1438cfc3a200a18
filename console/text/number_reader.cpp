#include "number_reader.h"

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace orbel {

namespace {

int peek(InputCursor& in)
{
    if (in.heldCount > 0) {
        return in.held[in.heldCount - 1];
    }
    if (in.ended) {
        return kEndOfBytes;
    }
    const int c = in.source.next(in.source.context);
    if (c < 0) {
        in.ended = true;
        in.failed = c == kByteError;
        return kEndOfBytes;
    }
    in.held[in.heldCount++] = c;
    return c;
}

void advance(InputCursor& in)
{
    if (in.heldCount > 0) {
        --in.heldCount;
    }
}

void giveBack(InputCursor& in, int c)
{
    // The reader gives back at most an exponent's 'e' and its sign, on top of
    // the byte it peeked at.
    assert(in.heldCount < 3);
    in.held[in.heldCount++] = c;
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space; false where the stream ends first.
bool skipSpace(InputCursor& in)
{
    for (;;) {
        const int c = peek(in);
        if (c == kEndOfBytes) {
            return false;
        }
        if (!isSpace(c)) {
            return true;
        }
        advance(in);
    }
}

// Takes an optional sign; true where it was '-'.
bool takeSign(InputCursor& in)
{
    const int c = peek(in);
    if (c == '+' || c == '-') {
        advance(in);
        return c == '-';
    }
    return false;
}

// The significant digits of a decimal number, as many as decide its nearest
// double: the digits of the exact halfway point between two doubles reach
// 767 significant places, so 800 digits and a final nonzero digit standing
// for everything dropped round the same as the whole number.
constexpr int kMaxDigits = 800;
constexpr std::int64_t kExponentLimit = 1000000; // far beyond any double

struct DecimalText {
    char digits[kMaxDigits + 1];
    int count;           // significant digits kept (leading zeros never kept)
    bool droppedNonzero; // a nonzero digit fell beyond kMaxDigits
    std::int64_t scale;  // value = digits * 10^scale
};

void addDigit(DecimalText& d, int c, bool afterPoint)
{
    if (d.count == 0 && c == '0') {
        if (afterPoint) {
            --d.scale;
        }
        return;
    }
    if (d.count < kMaxDigits) {
        d.digits[d.count++] = static_cast<char>(c);
        if (afterPoint) {
            --d.scale;
        }
        return;
    }
    if (c != '0') {
        d.droppedNonzero = true;
    }
    if (!afterPoint) {
        ++d.scale;
    }
}

std::int64_t clampExponent(std::int64_t e)
{
    return e > kExponentLimit ? kExponentLimit : e < -kExponentLimit ? -kExponentLimit
                                                                     : e;
}

double toDouble(DecimalText& d, bool negative)
{
    const double zero = negative ? -0.0 : 0.0;
    if (d.count == 0) {
        return zero;
    }
    if (d.droppedNonzero) {
        d.digits[d.count++] = '1';
        --d.scale;
    }
    const std::int64_t scale = clampExponent(d.scale);
    // The text "digits e scale": at most 801 digits, 'e', a sign, 7 digits.
    char text[kMaxDigits + 16];
    char* end = text;
    for (int i = 0; i < d.count; ++i) {
        *end++ = d.digits[i];
    }
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, scale).ptr;

    double value = 0.0;
    const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::scientific);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range one way or the other: the magnitude is
        // 10^(count - 1 + scale) within a factor of ten.
        const bool huge = d.count - 1 + scale > 0;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

InputCursor makeInputCursor(ByteSource source)
{
    return InputCursor{source, {0, 0, 0}, 0, false, false};
}

ReadResult readInteger(InputCursor& in, std::int32_t& value)
{
    if (!skipSpace(in)) {
        return ReadResult::endOfInput;
    }
    const bool negative = takeSign(in);
    if (!isDigit(peek(in))) {
        return in.failed ? ReadResult::endOfInput : ReadResult::notANumber;
    }
    // Magnitudes are summed up to just past 2^31, then only consumed.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (int c = peek(in); isDigit(c); c = peek(in)) {
        if (magnitude <= kLimit) {
            magnitude = magnitude * 10 + (c - '0');
        }
        advance(in);
    }
    if (in.failed) {
        return ReadResult::endOfInput; // the digits may go on beyond the failed read
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max()) {
        return ReadResult::outOfRange;
    }
    value = static_cast<std::int32_t>(signedValue);
    return ReadResult::number;
}

ReadResult readReal(InputCursor& in, double& value)
{
    if (!skipSpace(in)) {
        return ReadResult::endOfInput;
    }
    const bool negative = takeSign(in);
    DecimalText d{};
    bool anyDigit = false;
    for (int c = peek(in); isDigit(c); c = peek(in)) {
        addDigit(d, c, false);
        anyDigit = true;
        advance(in);
    }
    if (peek(in) == '.') {
        advance(in);
        for (int c = peek(in); isDigit(c); c = peek(in)) {
            addDigit(d, c, true);
            anyDigit = true;
            advance(in);
        }
    }
    if (!anyDigit) {
        return in.failed ? ReadResult::endOfInput : ReadResult::notANumber;
    }
    const int e = peek(in);
    if (e == 'e' || e == 'E') {
        advance(in);
        const int s = peek(in);
        const bool hasSign = s == '+' || s == '-';
        if (hasSign) {
            advance(in);
        }
        if (isDigit(peek(in))) {
            std::int64_t exponent = 0;
            for (int c = peek(in); isDigit(c); c = peek(in)) {
                if (exponent < kExponentLimit) {
                    exponent = exponent * 10 + (c - '0');
                }
                advance(in);
            }
            d.scale += s == '-' ? -exponent : exponent;
        } else {
            // No digits: the 'e' (and its sign) were not part of the number.
            if (hasSign) {
                giveBack(in, s);
            }
            giveBack(in, e);
        }
    }
    if (in.failed) {
        return ReadResult::endOfInput; // the number may go on beyond the failed read
    }
    value = toDouble(d, negative);
    return ReadResult::number;
}

void dropRestOfLine(InputCursor& in)
{
    for (int c = peek(in); c != kEndOfBytes; c = peek(in)) {
        advance(in);
        if (c == '\n') {
            return;
        }
    }
}

namespace {

int nextTextByte(void* context)
{
    auto*& at = *static_cast<const unsigned char**>(context);
    if (*at == '\0') {
        return kEndOfBytes;
    }
    return *at++;
}

} // namespace

bool readWholeReal(const char* text, double& value)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    InputCursor in = makeInputCursor(ByteSource{nextTextByte, &at});
    double read = 0.0;
    if (readReal(in, read) != ReadResult::number || in.heldCount != 0 || *at != '\0') {
        return false;
    }
    value = read;
    return true;
}

ReadResult readWholeInteger(const char* text, std::int32_t& value)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    InputCursor in = makeInputCursor(ByteSource{nextTextByte, &at});
    std::int32_t read = 0;
    const ReadResult r = readInteger(in, read);
    if ((r != ReadResult::number && r != ReadResult::outOfRange) || in.heldCount != 0 || *at != '\0') {
        return ReadResult::notANumber;
    }
    if (r == ReadResult::number) {
        value = read;
    }
    return r;
}

} // namespace orbel
