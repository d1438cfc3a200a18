#include "trace_printer.h"
#include "trace_row.h"
#include "support/captured_file.h"
#include "support/fixed_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The row as the format "%2d   %d    %1.8lf    %1.8lf\n" would make it,
// with the exact reference for the two numbers.
std::string expectedRow(const orbel::DecodeStep& s)
{
    char step[16];
    std::snprintf(step, sizeof step, "%2d", static_cast<int>(s.step));
    return std::string(step) + "   " + std::to_string(s.symbol) + "    " + orbel::reference::formatFixed(s.low, 8) +
           "    " + orbel::reference::formatFixed(s.width, 8) + "\n";
}

// The row writeTraceRow writes, into room that holds a mark ('#') where
// nothing was written, so that a byte copied from past a kept text shows.
std::string write(orbel::TraceRowWriter& w, const orbel::DecodeStep& s)
{
    char row[orbel::kTraceRowCapacity];
    std::fill(std::begin(row), std::end(row), '#');
    return std::string(row, orbel::writeTraceRow(w, s, row));
}

// Rows in the order given, each against its own expected text: step numbers
// that count up across a change of width, jumps, repeated and changed values.
TEST(TraceRow, EachRowAsIfFormattedAlone)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<orbel::DecodeStep> steps = {
        {1, 0, 0.0, 0.6},
        {2, 1, 0.36, 0.24},
        {3, 1, 0.36, 0.24},
        {9, 0, 0.36, 0.24},
        {10, 0, 0.36, 0.24},
        {11, 1, 0.41184, 0.0},
        {99, 1, 0.41184, 0.0},
        {100, 1, 0.41184, 0.0},
        {101, 0, 0.41184, 0.0},
        {999, 0, -0.0, 0.0},
        {1000, 0, 0.0, 0.0},
        {1001, 1, 1e300, kInf},
        {1001, 1, -22025.4657948, 22026.4657948}, // integer digits and a sign
        {1001, 1, 123456.125, -999999.99999999},
        {1001, 1, 999999.999999996, 1048576.0}, // seven integer digits
        {1002, 1, 1e300, -kInf},
        {5, 0, 0.5, 0.00195312},
        {kMax - 1, 1, 0.5, 0.5},
        {kMax, 1, 0.5, 0.5},
        {-3, 0, 0.5, 0.5},
        {0, 0, 0.5, 0.5},
        {1, 0, 0.5, 0.5},
    };
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    for (const orbel::DecodeStep& s : steps) {
        EXPECT_EQ(write(w, s), expectedRow(s)) << "step " << s.step;
    }
}

TEST(TraceRow, WorkedExampleRows)
{
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    EXPECT_EQ(write(w, {1, 0, 0.0, 0.6}), " 1   0    0.00000000    0.60000000\n");
    EXPECT_EQ(write(w, {100, 1, 0.36, 0.24}), "100   1    0.36000000    0.24000000\n");
}

// A value that repeats has its text copied from a kept copy; the copy must
// follow the value, also when a value comes back after another.
TEST(TraceRow, KeptTextsFollowTheirValues)
{
    const double a = 0.12345678;
    const double b = 0.87654321;
    const double big = 1.5e300;
    const std::vector<orbel::DecodeStep> steps = {
        {1, 0, a, b},
        {2, 0, a, b},
        {3, 1, b, a},
        {4, 1, b, a},
        {5, 1, a, a},
        {6, 0, a, a},
        {7, 0, big, a},
        {8, 0, big, a},
        {9, 0, a, big},
        {10, 1, a, big},
        {11, 1, -0.0, 0.0},
        {12, 1, 0.0, -0.0},
        // Kept texts of 16 and 17 characters, the longest of one vector
        // move and the shortest past it, as low and as width.
        {13, 0, 1234567.25, 12345678.25},
        {14, 0, 1234567.25, 12345678.25},
        {15, 1, 12345678.25, -1234567.25},
        {16, 1, 12345678.25, -1234567.25},
        {17, 1, 12345678.25, -1234567.25},
    };
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    for (const orbel::DecodeStep& s : steps) {
        EXPECT_EQ(write(w, s), expectedRow(s)) << "step " << s.step;
    }
}

// Values that move a few units of the last place from row to row, as in a
// trace whose interval changes slowly: the first six digits are reused while
// only the last two change. Walks up and down across hundreds of units,
// through zero (the sign changes), up to one (rounded up to 1.00000000) and
// past it, with values left to the exact path and repeated values between.
TEST(TraceRow, ValuesThatChangeInTheirLastDigits)
{
    std::mt19937_64 random(17);
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    double low = 0.5;
    double width = 0.0000123;
    std::int32_t step = 1;
    for (int i = 0; i < 60000; ++i, ++step) {
        const double move = static_cast<double>(static_cast<int>(random() % 301) - 150) * 1e-8;
        switch (random() % 16) {
        case 0:
            low = static_cast<double>(random() % 2000000000) / 1e9 - 1.0; // a jump, either sign
            break;
        case 1:
            low = 0.99999999 + static_cast<double>(random() % 100) * 1e-10; // next to one
            break;
        case 2:
            low = 0.101367875; // the exact path
            break;
        case 3:
            break; // the same value again
        default:
            low += move;
        }
        width = random() % 8 == 0 ? -width : width + move / 7;
        const orbel::DecodeStep s{step, static_cast<int>(random() % 2), low, width};
        ASSERT_EQ(write(w, s), expectedRow(s)) << "step " << step << std::hexfloat << ", low " << low << ", width " << width;
    }
}

// What an Output wrote to its stream, read back.
class OutputCapture : public ::testing::Test {
protected:
    std::string written() const { return file->text(); }
    // An Output on a new, empty stream.
    orbel::Output& freshOutput(bool interactive)
    {
        file = std::make_unique<orbel::testing::CapturedFile>();
        static orbel::Output out; // 64 KiB: not on the stack
        orbel::openOutput(out, file->descriptor(), interactive);
        return out;
    }
    // The stream holds `expected`, byte for byte (told a page at a time).
    void expectWritten(const std::string& expected)
    {
        const std::string text = written();
        ASSERT_EQ(text.size(), expected.size());
        for (std::size_t at = 0; at < expected.size(); at += 4096) {
            ASSERT_EQ(text.substr(at, 4096), expected.substr(at, 4096)) << "bytes from " << at;
        }
    }
    std::unique_ptr<orbel::testing::CapturedFile> file = std::make_unique<orbel::testing::CapturedFile>();
};

// A settled stretch written in one call gives the rows that writing each
// step on its own gives: across the places where the step number gains a
// digit, with long and short values, after a row of the same values and
// after one of others, on a terminal (a flush at every row) and elsewhere.
TEST_F(OutputCapture, RepeatedRowsAreTheRowsOfEachStep)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Stretch {
        orbel::DecodeStep before; // written first, by writeTraceRow; step 0: none
        orbel::DecodeStep first;
        std::int32_t count;
    };
    const Stretch stretches[] = {
        {{1500, 0, 0.41184, 0.0}, {1501, 0, 0.41184, 0.0}, 3000},
        {{0, 0, 0, 0}, {1, 1, 0.0, 1.0}, 120},
        {{8, 1, 0.3, 0.2}, {9, 1, 0.41184, 0.0}, 1},
        {{98, 1, 0.5, 0.25}, {99, 0, 0.5, 0.25}, 5},
        {{999990, 1, 1.0 - 0x1p-53, 0.0}, {999991, 1, 1.0 - 0x1p-53, 0.0}, 20},
        {{40, 1, -kInf, kInf}, {41, 1, -kInf, kInf}, 30},
        {{7, 0, 1e300, 0.0}, {8, 0, 1.79e308, 4e-320}, 2000},     // rows longer than the short copy
        {{kMax - 20, 1, 0.5, 0.5}, {kMax - 19, 1, 0.5, 0.5}, 20}, // up to the last step number
        {{0, 0, 0, 0}, {60, 0, 0.25, 0.125}, 0},
        {{4, 1, 0.5, 0.0}, {5, 1, 0.5, 0.0}, 1000},                  // whole hundreds from 100 on
        {{9849, 0, 0.25, 0.0}, {9850, 0, 0.25, 0.0}, 400},           // hundreds across a new digit
        {{99999, 0, 0.75, 0.0}, {100000, 0, 0.75, 0.0}, 12345},      // from a multiple of 100, past the buffer
        {{99999899, 1, 0.5, 0.0}, {99999900, 1, 0.5, 0.0}, 250},     // eight digits, then nine
        {{1999999899, 1, 0.5, 0.0}, {1999999900, 1, 0.5, 0.0}, 250}, // ten digits
    };
    for (const bool interactive : {false, true}) {
        for (const Stretch& st : stretches) {
            SCOPED_TRACE(testing::Message() << "stretch from step " << st.first.step << (interactive ? ", terminal" : ""));
            orbel::Output& out = freshOutput(interactive);
            ASSERT_NE(file->descriptor(), -1);
            orbel::TraceRowWriter w;
            orbel::startTraceRows(w);
            std::string expected;
            if (st.before.step != 0) {
                orbel::commitOutput(out, orbel::writeTraceRow(w, st.before, orbel::reserveOutput(out, orbel::kTraceRowCapacity)));
                expected += expectedRow(st.before);
            }
            orbel::printRepeatedTraceRows(w, st.first, st.count, out);
            for (std::int32_t i = 0; i < st.count; ++i) {
                expected += expectedRow({st.first.step + i, st.first.symbol, st.first.low, st.first.width});
            }
            // The writer goes on from where the stretch ended.
            if (st.count > 0 && std::int64_t{st.first.step} + st.count - 1 < kMax) {
                const orbel::DecodeStep next{st.first.step + st.count, st.first.symbol, st.first.low, st.first.width};
                orbel::commitOutput(out, orbel::writeTraceRow(w, next, orbel::reserveOutput(out, orbel::kTraceRowCapacity)));
                expected += expectedRow(next);
            }
            orbel::flushOutput(out);
            expectWritten(expected);
        }
    }
}

} // namespace

namespace {

// A batch of steps, as decodeStepBatch hands it over, from rows given as
// steps (their step numbers are not used).
orbel::StepBatch batchOf(const std::vector<orbel::DecodeStep>& rows)
{
    orbel::StepBatch b{};
    b.count = static_cast<int>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        b.symbols |= static_cast<std::uint64_t>(rows[i].symbol) << i;
        b.low[i] = rows[i].low;
        b.width[i] = rows[i].width;
    }
    return b;
}

// The rows of a real trace: count steps of F under p(0) from the start.
std::vector<orbel::DecodeStep> traceRows(double p0, double F, int count)
{
    const orbel::SourceModel model = orbel::makeModel(p0);
    std::vector<orbel::DecodeStep> rows;
    orbel::decodeSymbols(model, F, count, [&rows](const orbel::DecodeStep& s) { rows.push_back(s); });
    return rows;
}

} // namespace

// The rows of a batch, written in one call, are the rows that writing each
// step on its own gives: step numbers that gain a digit, pass eight digits or
// reach the last one; values that change in their last digits, jump, repeat,
// or take another form than "0." and eight digits (zeros of both signs,
// subnormals, negatives, one and more, the values the fast figure declines,
// infinities, NaN) between common ones. The writer then goes on from the
// batch's last row, with a row of the same values and a settled stretch.
TEST_F(OutputCapture, BatchRowsAreTheRowsOfEachStep)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<orbel::DecodeStep> heavy = traceRows(1e-7, 1073741823.0 / 1073741824.0, 64 * 40);
    const std::vector<orbel::DecodeStep> worked = traceRows(0.6, 27.0 / 64.0, 64);
    // Lows below -1 and widths above 1 (p(0) below zero): rows of signs and
    // integer digits, as common as any.
    const std::vector<orbel::DecodeStep> outside = traceRows(-1e-7, 27.0 / 64.0, 64 * 10);
    // Rows of other forms, each after a common row: each value once as low,
    // then once as width.
    // Among them the values just below one and just below ten that show as
    // 1.00000000 and 10.00000000, the first figures past the short forms.
    const double special[] = {0.0, -0.0, 4e-320, 1e-12, -1e-9, 0.999999995,
                              0.99999999, 0.9999999951, 0.999999996, 1.0, 1.5, -0.5,
                              9.99999999, 9.9999999951, 9.999999996, -9.999999996, 10.0, kInf,
                              -kInf, kNaN, 0.101367875, 0x1p-37, 0x1p-38, 5e-9,
                              1e300};
    std::vector<orbel::DecodeStep> mixed;
    for (std::size_t i = 0; i < 4 * std::size(special); ++i) {
        const double s = special[i / 4];
        const orbel::DecodeStep& common = heavy[i];
        mixed.push_back(i % 2 == 0 ? common : orbel::DecodeStep{0, common.symbol, i % 4 == 1 ? s : common.low, i % 4 == 3 ? s : common.width});
    }
    // Values that walk up and down by up to 150 units of the last place.
    std::mt19937_64 random(29);
    std::vector<orbel::DecodeStep> walk;
    double low = 0.5, width = 0.00001234;
    for (int i = 0; i < 64 * 20; ++i) {
        low += static_cast<double>(static_cast<int>(random() % 301) - 150) * 1e-8;
        width += static_cast<double>(static_cast<int>(random() % 31) - 15) * 1e-8;
        walk.push_back({0, static_cast<int>(random() % 2), low, i % 97 == 5 ? low : std::fabs(width)});
    }
    // Wide values: up to six integer digits, with a sign or none, as a long
    // trace outside [0, 1) reaches them (width grows by 1 + 1e-7 a step, low
    // falls); the doubles nearest the halves between two figures, whose
    // 17-digit forms are those halves, so that they round up also where
    // they lie below them; and values about the ends of the wide form.
    std::vector<double> wideValues = {9.99999999, 10.0, 10.000000005, 99.999999996,
                                      99.999999994, 123456.125, 98765.43210987, 999999.99999999,
                                      999999.999999996, 1e6, 1048575.99999999, 1048576.0,
                                      1048576.5, 1.5e7};
    for (int i = 0; i < 64; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "%d.%08d5", static_cast<int>(random() % 1000000),
                      static_cast<int>(random() % 100000000));
        wideValues.push_back(std::strtod(text, nullptr));
    }
    for (double far = 22026.4657948; wideValues.size() < 64 * 6; far *= 1 + 1e-7) {
        wideValues.push_back(far);
    }
    std::vector<orbel::DecodeStep> wide;
    for (std::size_t i = 0; i < wideValues.size(); ++i) {
        const double v = wideValues[i];
        const double other = wideValues[(i + 7) % wideValues.size()];
        wide.push_back({0, static_cast<int>(i % 2), i % 2 == 0 ? -v : v, i % 3 == 0 ? -other : other});
    }
    struct BatchCase {
        const char* name;
        std::int32_t firstStep;
        const std::vector<orbel::DecodeStep>& rows; // taken 64 at a time
    };
    const BatchCase cases[] = {
        {"worked example from step 1", 1, worked},
        {"heavy trace from step 1", 1, heavy},
        {"heavy trace across 99 to 100", 60, heavy},
        {"heavy trace across seven digits to eight", 9999999 - 64 * 10 - 30, heavy},
        {"heavy trace across eight digits to nine", 99999999 - 64 * 20 - 30, heavy},
        {"heavy trace up to the last step number", kMax - 64 * 40 + 1, heavy},
        {"other forms between common rows", 7, mixed},
        {"walking values", 995, walk},
        {"values outside [0, 1)", 99999999 - 64 * 5, outside},
        {"wide values", 3, wide},
    };
    for (const bool interactive : {false, true}) {
        for (const BatchCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (interactive ? ", terminal" : ""));
            orbel::Output& out = freshOutput(interactive);
            ASSERT_NE(file->descriptor(), -1);
            orbel::TraceRowWriter w;
            orbel::startTraceRows(w);
            std::string expected;
            std::int32_t step = c.firstStep; // the batch's first step
            for (std::size_t at = 0; at < c.rows.size(); at += 64) {
                const std::size_t n = std::min<std::size_t>(64, c.rows.size() - at);
                const std::vector<orbel::DecodeStep> rows(c.rows.begin() + static_cast<std::ptrdiff_t>(at),
                                                          c.rows.begin() + static_cast<std::ptrdiff_t>(at + n));
                orbel::printTraceBatch(w, step, batchOf(rows), out);
                for (std::size_t i = 0; i < n; ++i) {
                    expected += expectedRow({step + static_cast<std::int32_t>(i), rows[i].symbol, rows[i].low, rows[i].width});
                }
                if (step > kMax - static_cast<std::int32_t>(n)) {
                    step = 0; // the last step number has been written
                    break;
                }
                step += static_cast<std::int32_t>(n);
            }
            // Then the same values again: one row, then a settled stretch.
            const orbel::DecodeStep& last = c.rows.back();
            if (step > 0) {
                const orbel::DecodeStep next{step, last.symbol, last.low, last.width};
                orbel::commitOutput(out, orbel::writeTraceRow(w, next, orbel::reserveOutput(out, orbel::kTraceRowCapacity)));
                expected += expectedRow(next);
                orbel::printRepeatedTraceRows(w, {step + 1, last.symbol, last.low, last.width}, 3, out);
                for (int i = 1; i <= 3; ++i) {
                    expected += expectedRow({step + i, last.symbol, last.low, last.width});
                }
            }
            orbel::flushOutput(out);
            expectWritten(expected);
        }
    }
}

namespace {

// The rows that writing each step on its own gives.
std::string rowsOf(const std::vector<orbel::DecodeStep>& steps)
{
    std::string text;
    for (const orbel::DecodeStep& s : steps) {
        text += expectedRow(s);
    }
    return text;
}

std::vector<orbel::DecodeStep> stretchOf(const orbel::DecodeStep& first, std::int32_t count)
{
    std::vector<orbel::DecodeStep> steps;
    for (std::int32_t i = 0; i < count; ++i) {
        steps.push_back({first.step + i, first.symbol, first.low, first.width});
    }
    return steps;
}

// The writers into a caller's buffer of a given room: each call writes at
// least one row and nothing past its room (the bytes after it keep a mark),
// and the calls one after another
// give the rows of each step, wherever the room ends (within a common row,
// a row of another form, a hundred of a settled stretch).
TEST(TraceRowRoom, RowsContinueWhereTheRoomEnded)
{
    const std::size_t rooms[] = {orbel::kTraceRowCapacity, orbel::kTraceRowCapacity + 1,
                                 orbel::kTraceRowCapacity + 37, 2 * orbel::kTraceRowCapacity + 5,
                                 4000, 64 * orbel::kTraceRowCapacity};
    const std::vector<orbel::DecodeStep> trace = traceRows(1e-7, 1073741823.0 / 1073741824.0, 64);
    std::vector<orbel::DecodeStep> batchRows = trace;
    batchRows[20].low = 1.5;     // a row of another form
    batchRows[41].width = -1e-9; // and one with a sign
    batchRows[50].low = 1e300;   // and a long one
    const orbel::StepBatch batch = batchOf(batchRows);
    const std::int32_t firstStep = 9999990; // the steps gain a digit within the batch
    std::vector<orbel::DecodeStep> batchSteps;
    for (int i = 0; i < batch.count; ++i) {
        batchSteps.push_back({firstStep + i, batchRows[static_cast<std::size_t>(i)].symbol, batchRows[static_cast<std::size_t>(i)].low,
                              batchRows[static_cast<std::size_t>(i)].width});
    }
    const orbel::DecodeStep settled{firstStep + batch.count, 1, 0.41184, 0.0};
    const std::int32_t stretch = 1234;
    std::vector<char> buffer(64 * orbel::kTraceRowCapacity + 1024);
    const auto untouchedPast = [&buffer](std::size_t room) {
        return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end(), [](char c) { return c == '#'; });
    };
    for (const std::size_t room : rooms) {
        std::fill(buffer.begin(), buffer.end(), '#');
        SCOPED_TRACE(testing::Message() << "room " << room);
        orbel::TraceRowWriter w;
        orbel::startTraceRows(w);
        std::string written;
        for (int i = 0; i < batch.count;) {
            const orbel::RowsWritten r = orbel::writeTraceBatch(w, firstStep, batch, i, batch.count - i, buffer.data(), room);
            ASSERT_GE(r.rows, 1);
            ASSERT_LE(r.end, buffer.data() + room);
            ASSERT_TRUE(untouchedPast(room));
            written.append(buffer.data(), r.end);
            i += r.rows;
        }
        for (std::int32_t i = 0; i < stretch;) {
            const orbel::DecodeStep first{settled.step + i, settled.symbol, settled.low, settled.width};
            const orbel::RowsWritten r = orbel::writeRepeatedTraceRows(w, first, stretch - i, buffer.data(), room);
            ASSERT_GE(r.rows, 1);
            ASSERT_LE(r.end, buffer.data() + room);
            ASSERT_TRUE(untouchedPast(room));
            written.append(buffer.data(), r.end);
            i += r.rows;
        }
        EXPECT_EQ(written, rowsOf(batchSteps) + rowsOf(stretchOf(settled, stretch)));
    }
}

// One writer, settled stretches one after another: the rows each stretch
// copies from the hundred the writer keeps must be those of its own tail
// (another symbol, other values of the same length, longer values) and of
// its own steps (another hundred, more digits, steps below 100 first).
TEST_F(OutputCapture, StretchesAfterStretchesKeepTheirOwnRows)
{
    const orbel::DecodeStep stretches[] = {
        {150, 0, 0.25, 0.0},
        {400, 1, 0.25, 0.0}, // another symbol, the same length of tail
        {900, 1, 0.75, 0.5},
        {980, 1, 0.75, 0.5}, // other values; steps back within the same hundreds
        {99950, 1, 0.75, 0.5},
        {40, 0, 1e300, 0.0}, // gaining a digit; then steps below 100 and a long tail
        {1234567, 0, -0.5, 0.125},
        {1234800, 0, -0.5, 0.125},
    };
    const std::int32_t count = 321;
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "terminal" : "file");
        orbel::Output& out = freshOutput(interactive);
        ASSERT_NE(file->descriptor(), -1);
        orbel::TraceRowWriter w;
        orbel::startTraceRows(w);
        std::string expected;
        for (const orbel::DecodeStep& first : stretches) {
            orbel::printRepeatedTraceRows(w, first, count, out);
            expected += rowsOf(stretchOf(first, count));
        }
        orbel::flushOutput(out);
        expectWritten(expected);
    }
}

} // namespace
