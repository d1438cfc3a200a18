/*
 * Reads numbers from short texts held in memory and checks three things: the result code, the
 * value, and the bytes left for the next read. Each test puts an InputCursor over a StringSource
 * and passes it to readInteger, readReal or dropRestOfLine. The cursor carries its position and
 * the end of input from one call to the next, so the order of calls matters. A caller's variable
 * is expected to change only when the result is ReadResult::number.
 */
#include "number_reader.h"
#include "support/string_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using orbel::ReadResult;
using orbel::testing::cursorOver;
using orbel::testing::remaining;
using orbel::testing::StringSource;

struct IntegerCase {
    // A std::string rather than a pointer, because one case holds a zero byte.
    std::string text;
    ReadResult result;
    std::int32_t value; // where result is number
    std::string rest;   // what stays in the stream
};

// Blanks and line feeds before a number are skipped, and a sign is used up even when no digit
// follows: "- 5" leaves " 5". A number out of range is taken with all its digits, so "2147483648
// 1" leaves " 1". The zero byte is written as a literal of its own because "\05" would be read as
// one octal escape.
const IntegerCase kIntegers[] = {
    {"27\n", ReadResult::number, 27, "\n"},
    {"  \n\n\t 27 6", ReadResult::number, 27, " 6"},
    {"-5", ReadResult::number, -5, ""},
    {"+12x", ReadResult::number, 12, "x"},
    {"007", ReadResult::number, 7, ""},
    {"-0", ReadResult::number, 0, ""},
    {"0x1B", ReadResult::number, 0, "x1B"},
    {"1e5", ReadResult::number, 1, "e5"},
    {"3.7", ReadResult::number, 3, ".7"},
    {"2147483647", ReadResult::number, 2147483647, ""},
    {"-2147483648", ReadResult::number, std::numeric_limits<std::int32_t>::min(), ""},
    {"2147483648 1", ReadResult::outOfRange, 0, " 1"},
    {"-2147483649", ReadResult::outOfRange, 0, ""},
    {"123456789012345678901234567890", ReadResult::outOfRange, 0, ""},
    {"abc\n", ReadResult::notANumber, 0, "abc\n"},
    {"- 5", ReadResult::notANumber, 0, " 5"},
    {"+\n", ReadResult::notANumber, 0, "\n"},
    {",6", ReadResult::notANumber, 0, ",6"},
    {"inf", ReadResult::notANumber, 0, "inf"},
    {std::string("\0"
                 "5",
                 2),
     ReadResult::notANumber, 0, std::string("\0"
                                            "5",
                                            2)},
    {"", ReadResult::endOfInput, 0, ""},
    {" \n \n", ReadResult::endOfInput, 0, ""},
};

TEST(ReadInteger, Forms)
{
    for (const IntegerCase& c : kIntegers) {
        StringSource source{c.text};
        orbel::InputCursor in = cursorOver(source);
        // No case expects this value, so it shows whether a failed read wrote to the variable.
        std::int32_t value = -777;
        EXPECT_EQ(orbel::readInteger(in, value), c.result) << '"' << c.text << '"';
        EXPECT_EQ(value, c.result == ReadResult::number ? c.value : -777) << '"' << c.text << '"';
        EXPECT_EQ(remaining(in, source), c.rest) << '"' << c.text << '"';
    }
}

struct RealCase {
    const char* text;
    ReadResult result;
    double value;
    const char* rest;
};

// A real too large for a double is still a number, with an infinite value; readInteger reports
// outOfRange instead.
constexpr double kInf = std::numeric_limits<double>::infinity();

// An exponent counts only if it has a digit: "1e+x" gives 1 and leaves "e+x", so the reader must
// look past the sign before it takes the e. The largest double is about 1.7976931348623157e308: a
// final 8 still rounds down to it, a 9 goes to infinity. The twenty-digit exponents exceed 64
// bits, and with a zero before them the value must stay 0.
const RealCase kReals[] = {
    {"0.6\n", ReadResult::number, 0.6, "\n"},
    {"5", ReadResult::number, 5.0, ""},
    {"5.", ReadResult::number, 5.0, ""},
    {".5", ReadResult::number, 0.5, ""},
    {"-.5", ReadResult::number, -0.5, ""},
    {"+5.5 1", ReadResult::number, 5.5, " 1"},
    {"1e3", ReadResult::number, 1000.0, ""},
    {"1E-3", ReadResult::number, 0.001, ""},
    {"2.5e+2x", ReadResult::number, 250.0, "x"},
    {"1e", ReadResult::number, 1.0, "e"},
    {"1e+x", ReadResult::number, 1.0, "e+x"},
    {"1e-", ReadResult::number, 1.0, "e-"},
    {"0,6", ReadResult::number, 0.0, ",6"},
    {"1.2.3", ReadResult::number, 1.2, ".3"},
    {"0x1p3", ReadResult::number, 0.0, "x1p3"},
    {"0.1000000000000000055511151231257827021181583404541015625", ReadResult::number, 0.1, ""},
    {"1e999", ReadResult::number, kInf, ""},
    {"-1e999", ReadResult::number, -kInf, ""},
    {"1e-999", ReadResult::number, 0.0, ""},
    {"4.9406564584124654e-324", ReadResult::number, 0x1p-1074, ""},
    {"2.4703282292062328e-324", ReadResult::number, 0x1p-1074, ""}, // just above half the smallest subnormal
    {"2.4703282292062327e-324", ReadResult::number, 0.0, ""},       // just below it
    {"1.7976931348623158e308", ReadResult::number, std::numeric_limits<double>::max(), ""},
    {"1.7976931348623159e308", ReadResult::number, kInf, ""},
    {"1e99999999999999999999", ReadResult::number, kInf, ""},
    {"0e99999999999999999999", ReadResult::number, 0.0, ""},
    {".", ReadResult::notANumber, 0, ""},
    {"-", ReadResult::notANumber, 0, ""},
    {"+.e5", ReadResult::notANumber, 0, "e5"},
    {"e5", ReadResult::notANumber, 0, "e5"},
    {"inf", ReadResult::notANumber, 0, "inf"},
    {"nan", ReadResult::notANumber, 0, "nan"},
    {"", ReadResult::endOfInput, 0, ""},
};

TEST(ReadReal, Forms)
{
    for (const RealCase& c : kReals) {
        StringSource source{c.text};
        orbel::InputCursor in = cursorOver(source);
        double value = -777.0;
        EXPECT_EQ(orbel::readReal(in, value), c.result) << '"' << c.text << '"';
        // An exact comparison on purpose: the value must be the nearest double. It cannot tell
        // -0.0 from 0.0, which the next test does.
        EXPECT_EQ(value, c.result == ReadResult::number ? c.value : -777.0) << '"' << c.text << '"';
        EXPECT_EQ(remaining(in, source), c.rest) << '"' << c.text << '"';
    }
}

TEST(ReadReal, KeepsTheSignOfZero)
{
    // The last text is not zero as written, but underflows to it and must keep its minus.
    for (const char* text : {"-0", "-0.0", "-1e-999"}) {
        StringSource source{text};
        orbel::InputCursor in = cursorOver(source);
        double value = 1.0;
        ASSERT_EQ(orbel::readReal(in, value), ReadResult::number);
        EXPECT_TRUE(value == 0.0 && std::signbit(value)) << text;
    }
}

// More digits than any double needs still round correctly: the digits past
// the 800 kept decide only through the one that stands for them.
TEST(ReadReal, RoundsLongNumbersCorrectly)
{
    // The halfway point between 1 and the next double, 1 + 2^-53, then more.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    // The tie goes down to 1.0, whose last bit is even; a single 1 after 2000 more zeros must tip
    // it up to the next double. In the third case the exponent makes up for the zeros: 10^-5001
    // times 10^5010 is 10^9.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {half, 1.0},                                          // a tie: to even
        {half + std::string(2000, '0') + "1", 1.0 + 0x1p-52}, // just above the tie
        {"0." + std::string(5000, '0') + "1e5010", 1e9},
        {std::string(3000, '9'), kInf},
        {"1" + std::string(300, '0'), 1e300},
        {"0.000" + std::string(10000, '3'), 0.0003333333333333333},
    };
    for (const auto& c : cases) {
        StringSource source{c.text};
        orbel::InputCursor in = cursorOver(source);
        double value = 0.0;
        ASSERT_EQ(orbel::readReal(in, value), ReadResult::number);
        // The message shows only the first 60 characters of texts up to thousands long.
        EXPECT_EQ(value, c.value) << c.text.substr(0, 60);
    }
}

TEST(NumberReader, SeveralNumbersOnOneLine)
{
    // All four answers of the worked example on one line: each read stops at the blank after its
    // number, and the next one skips it.
    StringSource source{"27 6 5 0.6\n"};
    orbel::InputCursor in = cursorOver(source);
    std::int32_t a = 0, b = 0, c = 0;
    double p = 0.0;
    ASSERT_EQ(orbel::readInteger(in, a), ReadResult::number);
    ASSERT_EQ(orbel::readInteger(in, b), ReadResult::number);
    ASSERT_EQ(orbel::readInteger(in, c), ReadResult::number);
    ASSERT_EQ(orbel::readReal(in, p), ReadResult::number);
    EXPECT_EQ(a, 27);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(p, 0.6);
    EXPECT_EQ(remaining(in, source), "\n");
}

TEST(NumberReader, DropRestOfLineStopsAfterTheLineFeed)
{
    StringSource source{"abc def\n42"};
    orbel::InputCursor in = cursorOver(source);
    // Takes "abc def" and its line feed; going any further would lose digits of the 42.
    orbel::dropRestOfLine(in);
    std::int32_t v = 0;
    ASSERT_EQ(orbel::readInteger(in, v), ReadResult::number);
    EXPECT_EQ(v, 42);
}

TEST(NumberReader, EndOfInputIsFinal)
{
    // After the source has ended once it is never asked again: a terminal's
    // Ctrl+D must not be followed by another wait.
    StringSource source{"7"};
    orbel::InputCursor in = cursorOver(source);
    std::int32_t v = 0;
    double d = 0.0;
    // The end of the source completes the 7, unlike a failure, which would void it.
    ASSERT_EQ(orbel::readInteger(in, v), ReadResult::number);
    EXPECT_EQ(orbel::readInteger(in, v), ReadResult::endOfInput);
    // Counted after the end has been seen; the calls below must not raise it.
    const int callsAtEnd = source.calls;
    source.text += "8"; // would be read if the reader asked again
    EXPECT_EQ(orbel::readReal(in, d), ReadResult::endOfInput);
    orbel::dropRestOfLine(in);
    EXPECT_EQ(source.calls, callsAtEnd);
}

TEST(NumberReader, AFailedReadNeverCompletesANumber)
{
    // The stream fails right after these bytes: what stands before the
    // failure may be only the start of the number, so nothing is taken.
    const struct {
        const char* text;
        // Chooses the reader: readReal when true, readInteger when false.
        bool real;
    } cases[] = {
        {"2", false},
        {"27", false},
        {"-", false},
        {"  -1", false},
        {"0.", true},
        {"1e", true},
        {"1e+", true},
        {"1e5", true},
        {".", true},
        {"0.6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StringSource source{c.text};
        // Makes the source fail after its last byte instead of ending. "-5" before a plain end is
        // a number in the table above; "  -1" before a failure is not.
        source.failsAtEnd = true;
        orbel::InputCursor in = cursorOver(source);
        std::int32_t v = 99;
        double d = 99.0;
        // A failure is reported with the same code as the end of input. Only one of the two
        // readers runs in each case, but both variables are checked.
        EXPECT_EQ(c.real ? orbel::readReal(in, d) : orbel::readInteger(in, v), ReadResult::endOfInput);
        EXPECT_EQ(v, 99);
        EXPECT_EQ(d, 99.0);
    }
    // A number ended by a byte that cannot continue it stands, failure or not.
    StringSource source{"27 "};
    source.failsAtEnd = true;
    orbel::InputCursor in = cursorOver(source);
    std::int32_t v = 0;
    // The blank ends the number before the reader needs the byte that fails.
    EXPECT_EQ(orbel::readInteger(in, v), ReadResult::number);
    EXPECT_EQ(v, 27);
    // This read skips the blank, meets the failure and finds no number.
    EXPECT_EQ(orbel::readInteger(in, v), ReadResult::endOfInput);
}

} // namespace
