#include "trace_printer.h"
#include "symbol_runs.h"
#include "decoder.h"
#include "support/captured_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Runs of equal symbols: merged while the symbol stays, a new run where it
// changes, and the record marked incomplete once it has no room left.
TEST(SymbolRuns, RecordsRunsAndSaysWhenFull)
{
    orbel::SymbolRuns runs;
    orbel::startSymbolRuns(runs);
    orbel::addSymbols(runs, 1, 1);
    orbel::addSymbols(runs, 1, 5);
    orbel::addSymbols(runs, 0, 1);
    orbel::addSymbols(runs, 1, 3000000000u);
    ASSERT_EQ(runs.count, 3);
    EXPECT_EQ(runs.first, 1);
    EXPECT_EQ(runs.length[0], 6u);
    EXPECT_EQ(orbel::runSymbol(runs, 1), 0);
    EXPECT_EQ(runs.length[1], 1u);
    EXPECT_EQ(runs.length[2], 3000000000u);
    EXPECT_FALSE(runs.overflowed);
    while (runs.count < orbel::SymbolRuns::kCapacity) {
        orbel::addSymbols(runs, 1 - orbel::runSymbol(runs, runs.count - 1), 1);
    }
    EXPECT_FALSE(runs.overflowed);
    orbel::addSymbols(runs, orbel::runSymbol(runs, runs.count - 1), 7); // the same symbol still fits
    EXPECT_FALSE(runs.overflowed);
    orbel::addSymbols(runs, 1 - orbel::runSymbol(runs, runs.count - 1), 1);
    EXPECT_TRUE(runs.overflowed);
}

class BitsLine : public ::testing::Test {
protected:
    // The bits line as printBitsLine writes it for the run, with the record
    // filled from the steps, or marked full (so that the run is decoded
    // again); and the symbols of the run as decodeSymbols hands them over.
    struct Lines {
        std::string printed;
        std::string expected;
    };
    Lines lines(double p0, double F, std::int32_t count, bool recordFull)
    {
        orbel::testing::CapturedFile file;
        EXPECT_NE(file.descriptor(), -1);
        static orbel::Output out; // 64 KiB: not on the stack
        orbel::openOutput(out, file.descriptor(), false);
        const orbel::SourceModel model = orbel::makeModel(p0);
        static orbel::SymbolRuns runs;
        orbel::startSymbolRuns(runs);
        Lines l;
        orbel::decodeSymbols(model, F, count, [&](const orbel::DecodeStep& s) {
            l.expected += static_cast<char>('0' + s.symbol);
            orbel::addSymbols(runs, s.symbol, 1);
        });
        runs.overflowed = runs.overflowed || recordFull;
        orbel::printBitsLine(out, runs, model, F, count);
        orbel::flushOutput(out);
        l.printed = file.text();
        return l;
    }
};

// Both ways to the bits line give the run's symbols: runs that settle (the
// rest of the line one digit), runs that keep changing, a line longer than
// the output buffer, counts that are not a multiple of the 64 symbols decoded
// at a time, and none.
TEST_F(BitsLine, EitherWayTheSymbolsOfTheRun)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Run {
        double p0;
        double F;
        std::int32_t count;
    };
    const Run runs[] = {
        {0.6, 27.0 / 64, 5},
        {0.6, 27.0 / 64, 200000},
        {0.6, 1.0, 1000},
        {0.95, 1.0, 14},
        {0.5, 341.0 / 1024, 65},
        {1e-7, 1073741823.0 / 1073741824.0, 150000},
        {0.035, 63.0 / 64, 63},
        {kNaN, 0.5, 129},
        {0.6, 27.0 / 64, 0},
        {1.5, 0.421875, 3000},
        {0.0, 0.0, 64},
    };
    for (const Run& r : runs) {
        for (const bool recordFull : {false, true}) {
            SCOPED_TRACE(testing::Message() << "p(0) " << r.p0 << ", F " << r.F << ", " << r.count << " steps"
                                            << (recordFull ? ", decoded again" : ", from the record"));
            const Lines l = lines(r.p0, r.F, r.count, recordFull);
            ASSERT_EQ(l.printed.size(), l.expected.size());
            EXPECT_TRUE(l.printed == l.expected) << "first difference at "
                                                 << std::mismatch(l.printed.begin(), l.printed.end(), l.expected.begin()).first -
                                                        l.printed.begin();
        }
    }
}

} // namespace
