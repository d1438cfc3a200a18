// orbel-check's promise, on thousands of tables worked by hand as students
// work them: status 0 only where every symbol written is orbel's, every
// figure is orbel's rounded to the decimals written or one unit off, with
// enough decimals to show its value, and the bits (where written) are
// orbel's. The tables are made here with the hand's own arithmetic: each row
// from the row above as written, rounded to the decimals the student
// carries, the symbol chosen from those rounded figures, with slips and
// mistakes mixed in. The truth they are judged by is orbel's decoder and the
// independent reference printer of figures (support/fixed_reference.h), not
// the checker's exact decimals.
#include "check_run.h"

#include "decoder.h"
#include "output.h"
#include "support/fixed_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using orbel::CheckResult;
using orbel::CheckRun;

// A table checked in this process.
struct Checked {
    CheckResult result;
    std::string out;
};

struct StringSource {
    const std::string* text;
    std::size_t at;
};

long readString(void* context, char* buffer, std::size_t size, int&)
{
    auto* s = static_cast<StringSource*>(context);
    // Small pieces, so that lines cross the blocks' ends.
    std::size_t n = s->text->size() - s->at;
    n = n < size ? n : size;
    n = n < 97 ? n : 97;
    s->text->copy(buffer, n, s->at);
    s->at += n;
    return static_cast<long>(n);
}

bool appendTo(void* context, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(context)->append(bytes, size);
    return true;
}

CheckRun g_run;
orbel::Output g_out;

Checked checkTable(const std::string& table)
{
    Checked c;
    StringSource source{&table, 0};
    orbel::openOutputTo(g_out, orbel::OutputDestination{appendTo, &c.out});
    c.result = orbel::runTableCheck(g_run, orbel::BlockSource{readString, &source}, "table", g_out);
    orbel::flushOutput(g_out);
    return c;
}

std::int64_t power10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

// value / 10^from rounded to `to` places (to <= from), half up: values here
// are never negative.
std::int64_t roundDown(std::int64_t value, int from, int to)
{
    const std::int64_t unit = power10(from - to);
    return (value + unit / 2) / unit;
}

std::string fixedText(std::int64_t scaled, int decimals)
{
    std::string digits = std::to_string(scaled);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    if (decimals == 0) {
        return digits;
    }
    return digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) + "." +
           digits.substr(digits.size() - static_cast<std::size_t>(decimals));
}

// A figure's text read back as value * 10^decimals (texts here have no sign).
std::int64_t scaledOf(const std::string& text)
{
    std::int64_t v = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
        }
    }
    return v;
}

// The place of a figure's first significant digit after the point (0 for a
// whole part that is not zero), past its decimals where it shows zeros only.
int firstDigitPlace(const std::string& text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.substr(0, point) != "0") {
        return 0;
    }
    for (std::size_t i = point + 1; i < text.size(); ++i) {
        if (text[i] != '0') {
            return static_cast<int>(i - point);
        }
    }
    return static_cast<int>(text.size() - point);
}

struct Truth {
    std::vector<int> symbols;
    std::vector<double> lows;
    std::vector<double> widths;
};

Truth orbelRun(std::int32_t x, std::int32_t length, int steps, double p0)
{
    Truth t;
    const orbel::SourceModel model = orbel::makeModel(p0);
    const double F = orbel::codeFraction(x, length);
    orbel::CodeInterval interval{0.0, 1.0};
    for (int i = 0; i < steps; ++i) {
        t.symbols.push_back(orbel::decodeStep(model, F, interval));
        t.lows.push_back(interval.low);
        t.widths.push_back(interval.width);
    }
    return t;
}

// Whether a figure passes the promise: within one unit of orbel's figure at
// its decimals, and showing the value.
bool figureKept(const std::string& written, int decimals, double value)
{
    const std::string shown = orbel::reference::formatFixed(value, decimals);
    const std::int64_t a = scaledOf(written);
    const std::int64_t b = scaledOf(shown);
    if (a - b > 1 || b - a > 1) {
        return false;
    }
    return decimals >= 8 || value == 0.0 || firstDigitPlace(orbel::reference::formatFixed(value, 8)) <= decimals;
}

struct Row {
    int symbol;
    std::string low;
    std::string width;
};

struct Table {
    std::int32_t x;
    std::int32_t length;
    int steps;
    int p0Scaled; // p(0) * 10^p0Decimals
    int p0Decimals;
    int lowDecimals;
    int widthDecimals;
    std::vector<Row> rows;
    std::string bits; // empty: no bits line

    double p0() const { return static_cast<double>(p0Scaled) / static_cast<double>(power10(p0Decimals)); }

    std::string text() const
    {
        std::string t = std::to_string(x) + " " + std::to_string(length) + " " + std::to_string(steps) + " " +
                        fixedText(p0Scaled, p0Decimals) + "\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            t += std::to_string(i + 1) + " " + std::to_string(rows[i].symbol) + " " + rows[i].low + " " +
                 rows[i].width + "\n";
        }
        if (!bits.empty()) {
            t += bits + "\n";
        }
        return t;
    }
};

// A table worked by hand: each row from the one above as written.
Table handWorked(std::mt19937_64& random, bool withFaults)
{
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    Table t{};
    t.length = pick(1, 10);
    t.x = pick(0, (1 << t.length) - 1);
    t.steps = pick(1, 10);
    t.p0Decimals = pick(1, 3);
    t.p0Scaled = pick(1, static_cast<int>(power10(t.p0Decimals)) - 1);
    t.lowDecimals = pick(1, 8);
    t.widthDecimals = pick(0, 2) == 0 ? pick(1, 8) : t.lowDecimals;
    const int k = t.p0Decimals;
    const int dl = t.lowDecimals;
    const int dw = t.widthDecimals;
    const int scale = dl > dw + k ? dl : dw + k;
    std::int64_t low = 0;             // * 10^dl
    std::int64_t width = power10(dw); // * 10^dw
    for (int i = 0; i < t.steps; ++i) {
        const std::int64_t boundary = low * power10(scale - dl) + width * t.p0Scaled * power10(scale - dw - k);
        // symbol 0 where boundary >= F = x / 2^length
        int symbol = boundary * (std::int64_t{1} << t.length) >= std::int64_t{t.x} * power10(scale) ? 0 : 1;
        const int fault = withFaults ? pick(0, 99) : 99;
        if (fault < 4) {
            symbol = 1 - symbol; // the wrong part taken
        }
        const std::int64_t part = symbol == 0 ? t.p0Scaled : power10(k) - t.p0Scaled;
        std::int64_t newLow = symbol == 0 ? low : roundDown(boundary, scale, dl);
        std::int64_t newWidth = roundDown(width * part, dw + k, dw);
        if (fault >= 4 && fault < 12) {
            // A slip of one unit, carried on.
            std::int64_t& slipped = pick(0, 1) == 0 ? newLow : newWidth;
            slipped += pick(0, 1) == 0 && slipped > 0 ? -1 : 1;
        } else if (fault >= 12 && fault < 15) {
            std::int64_t& wrong = pick(0, 1) == 0 ? newLow : newWidth;
            wrong += pick(2, 30);
        } else if (fault == 15) {
            newLow = 0; // a figure of no decimals' worth
        }
        low = newLow;
        width = newWidth;
        t.rows.push_back(Row{symbol, fixedText(low, dl), fixedText(width, dw)});
    }
    if (pick(0, 1) == 0) {
        for (const Row& r : t.rows) {
            t.bits += static_cast<char>('0' + r.symbol);
        }
        if (withFaults && pick(0, 9) == 0) {
            t.bits[static_cast<std::size_t>(pick(0, t.steps - 1))] ^= 1;
        }
    }
    return t;
}

// Whether the table keeps the promise that status 0 makes.
bool keepsPromise(const Table& t, const Truth& truth)
{
    if (static_cast<int>(t.rows.size()) != t.steps) {
        return false;
    }
    std::string orbelBits;
    for (int i = 0; i < t.steps; ++i) {
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i);
        if (r.symbol != truth.symbols[at] || !figureKept(r.low, t.lowDecimals, truth.lows[at]) ||
            !figureKept(r.width, t.widthDecimals, truth.widths[at])) {
            return false;
        }
        orbelBits += static_cast<char>('0' + truth.symbols[at]);
    }
    return t.bits.empty() || t.bits == orbelBits;
}

TEST(CheckPromise, StatusZeroOnlyForOrbelsTable)
{
    std::mt19937_64 random(20270105);
    int passed = 0;
    int failed = 0;
    for (int n = 0; n < 4000; ++n) {
        const Table t = handWorked(random, n % 4 != 0);
        const Truth truth = orbelRun(t.x, t.length, t.steps, t.p0());
        const std::string text = t.text();
        const Checked c = checkTable(text);
        ASSERT_NE(c.result.status, 2) << text << c.result.trouble;
        if (c.result.status == 0) {
            ++passed;
            EXPECT_TRUE(keepsPromise(t, truth)) << text << c.out;
            EXPECT_NE(c.out.find("; no mistake.\n"), std::string::npos) << c.out;
        } else {
            ++failed;
            EXPECT_EQ(c.out.find("; no mistake.\n"), std::string::npos) << c.out;
        }
    }
    // Both verdicts are met often, or the promise was hardly tried.
    EXPECT_GT(passed, 400);
    EXPECT_GT(failed, 400);
}

// The other way round: orbel's own figures, at any decimals that show them,
// with orbel's symbols and bits, are always passed; with decimals too few to
// show one of them, never.
TEST(CheckPromise, OrbelsOwnFiguresPass)
{
    std::mt19937_64 random(5);
    for (int n = 0; n < 2000; ++n) {
        Table t = handWorked(random, false);
        const Truth truth = orbelRun(t.x, t.length, t.steps, t.p0());
        bool shown = true;
        std::string bits;
        for (int i = 0; i < t.steps; ++i) {
            const auto at = static_cast<std::size_t>(i);
            Row& r = t.rows[at];
            r.symbol = truth.symbols[at];
            r.low = orbel::reference::formatFixed(truth.lows[at], t.lowDecimals);
            r.width = orbel::reference::formatFixed(truth.widths[at], t.widthDecimals);
            shown = shown && figureKept(r.low, t.lowDecimals, truth.lows[at]) &&
                    figureKept(r.width, t.widthDecimals, truth.widths[at]);
            bits += static_cast<char>('0' + r.symbol);
        }
        t.bits = n % 2 == 0 ? bits : "";
        const std::string text = t.text();
        const Checked c = checkTable(text);
        EXPECT_EQ(c.result.status, shown ? 0 : 1) << text << c.out;
    }
}

} // namespace
