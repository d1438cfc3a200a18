#include "screen_record.h"
#include "typed_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string screenful(const std::string& text, int rows, int columns)
{
    // Empty, as the dialogue's record starts (value-initialised), and too
    // large for the stack.
    const auto held = std::make_unique<orbel::posix::ScreenRecord>();
    orbel::posix::ScreenRecord& record = *held;
    orbel::posix::noteScreenText(record, text.data(), text.size());
    std::size_t size = 0;
    const char* start = orbel::posix::screenfulOf(record, rows, columns, size);
    return std::string(start, size);
}

TEST(ScreenRecord, TheLastScreenful)
{
    const struct {
        const char* name;
        std::string text;
        int rows, columns;
        std::string expected;
    } cases[] = {
        {"all of it fits", "a\nb\nc: ", 5, 80, "a\nb\nc: "},
        {"the cursor's line counts", "a\nb\nc: ", 2, 80, "b\nc: "},
        {"an empty cursor line counts", "a\nb\nc\n", 2, 80, "c\n"},
        {"a wide line takes two rows", "a\nbbbbbbbbbb\nc", 3, 5, "bbbbbbbbbb\nc"},
        {"a wide line takes three rows, two fit", "a\nbbbbbbbbbbbb\nc", 3, 5, "bbbbbbb\nc"},
        {"one row", "a\nbb", 1, 80, "bb"},
        {"nothing printed", "", 24, 80, ""},
        {"empty lines", "\n\n\n", 2, 80, "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenful(c.text, c.rows, c.columns), c.expected);
    }
}

TEST(ScreenRecord, KeepsTheNewestTextWhenFull)
{
    // Empty, as the dialogue's record starts (value-initialised), and too
    // large for the stack.
    const auto held = std::make_unique<orbel::posix::ScreenRecord>();
    orbel::posix::ScreenRecord& record = *held;
    std::string all;
    for (int i = 0; i < 5000; ++i) {
        const std::string row = std::to_string(i) + "   0    0.00000000    0.60000000\n";
        orbel::posix::noteScreenText(record, row.data(), row.size());
        all += row;
    }
    std::size_t size = 0;
    const char* start = orbel::posix::screenfulOf(record, 24, 80, size);
    // 24 rows: the last 23 rows of the trace and the cursor's empty line.
    std::size_t from = all.size();
    for (int line = 0; line < 23; ++line) {
        from = all.rfind('\n', from - 2) + 1;
    }
    EXPECT_EQ(std::string(start, size), all.substr(from));
    EXPECT_LE(record.used, orbel::posix::kScreenRecordCapacity);
    // A text longer than the record leaves its own end: the last rows of one
    // long line, more than two and at most three rows of 10.
    const std::string huge(100000, '7');
    orbel::posix::noteScreenText(record, huge.data(), huge.size());
    start = orbel::posix::screenfulOf(record, 3, 10, size);
    EXPECT_GT(size, 20u);
    EXPECT_LE(size, 30u);
    EXPECT_EQ(std::string(start, size), std::string(size, '7'));
}

TEST(ScreenRecord, TypedControlCharactersAreKeptAsEchoed)
{
    // Empty, as the dialogue's record starts (value-initialised), and too
    // large for the stack.
    const auto held = std::make_unique<orbel::posix::ScreenRecord>();
    orbel::posix::ScreenRecord& record = *held;
    const std::string typed = "\x1b[A\x1b"
                              "c\x7f\t1\x04\n";
    orbel::posix::noteEchoedText(record, typed.data(), typed.size());
    std::size_t size = 0;
    const char* start = orbel::posix::screenfulOf(record, 5, 80, size);
    EXPECT_EQ(std::string(start, size), "^[[A^[c^?\t1^D\n");
}

// What the terminal held, read raw, as a redraw takes it: the whole lines
// come back one a read, as the terminal in line mode would return them, and
// what follows the last line end is dropped.
TEST(TypedLines, WholeLinesComeBackOneARead)
{
    constexpr orbel::posix::LineEnds kLinux{-1, -1, 4}; // VEOL and VEOL2 unset, VEOF Ctrl+D, held as NUL
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        orbel::posix::LineEnds ends;
        std::vector<std::string> taken; // each redraw's bytes, in order
        std::size_t readSize;
        std::vector<std::string> reads; // "<end>": a read that says the input ended
        std::string shown;              // noted as echoed
    } cases[] = {
        {"a line and a half", kLinux, {"27 6\n5"}, 100, {"27 6\n"}, "27 6\n"},
        {"only a half line", kLinux, {"27"}, 100, {}, ""},
        {"nothing", kLinux, {""}, 100, {}, ""},
        {"two lines, one a read", kLinux, {"27\n6\n5"}, 100, {"27\n", "6\n"}, "27\n6\n"},
        {"an end of file as Linux holds it", kLinux, {"27" + nul + nul + "6"}, 100, {"27", "<end>"}, "27"},
        {"an end of file as itself", kLinux, {"27\x04\x04"}, 100, {"27", "<end>"}, "27"},
        {"an end of file at once", kLinux, {nul + "5"}, 100, {"<end>"}, ""},
        {"VEOL and VEOL2 end lines", {';', 0x01, 4}, {"27;6\x01"
                                                      "5"},
         100,
         {"27;", "6\x01"},
         "27;6^A"},
        {"a line longer than a read", kLinux, {"12345\n"}, 2, {"12", "34", "5\n"}, "12345\n"},
        {"a line cut by its end of file", kLinux, {"12345\x04"}, 2, {"12", "34", "5"}, "12345"},
        {"a second redraw adds after the first", kLinux, {"1\n2", "3\n4"}, 100, {"1\n", "3\n"}, "1\n3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty, as the tool's start with them (value-initialised).
        const auto lines = std::make_unique<orbel::posix::TypedLines>();
        const auto record = std::make_unique<orbel::posix::ScreenRecord>();
        for (const std::string& raw : c.taken) {
            orbel::posix::keepWholeLines(*lines, c.ends, raw.data(), raw.size(), *record);
        }
        std::vector<std::string> reads;
        char buffer[100];
        for (long n = 0; (n = orbel::posix::takeKeptLine(*lines, buffer, c.readSize)) >= 0 && reads.size() < 10;) {
            reads.push_back(n == 0 ? "<end>" : std::string(buffer, static_cast<std::size_t>(n)));
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_FALSE(orbel::posix::hasKeptLines(*lines));
        EXPECT_EQ(std::string(record->text, record->used), c.shown);
    }
}

// Lines read between two redraws make room; lines beyond the room are
// dropped whole, never cut.
TEST(TypedLines, OnlyWholeLinesFitTheRoom)
{
    constexpr orbel::posix::LineEnds kEnds{-1, -1, 4};
    const auto lines = std::make_unique<orbel::posix::TypedLines>();
    const auto record = std::make_unique<orbel::posix::ScreenRecord>();
    const std::string line(99, '7');
    std::string raw;
    while (raw.size() + 100 <= orbel::posix::kTypedLinesCapacity) {
        raw += line + "\n";
    }
    const std::size_t fit = raw.size() / 100;
    raw += line + "\n" + line + "\n";
    orbel::posix::keepWholeLines(*lines, kEnds, raw.data(), raw.size(), *record);
    char buffer[200];
    ASSERT_EQ(orbel::posix::takeKeptLine(*lines, buffer, sizeof buffer), 100);
    // One line read: room for one more.
    const std::string next = "6\n";
    orbel::posix::keepWholeLines(*lines, kEnds, next.data(), next.size(), *record);
    std::size_t count = 1;
    std::string last;
    for (long n = 0; (n = orbel::posix::takeKeptLine(*lines, buffer, sizeof buffer)) > 0;) {
        ++count;
        last.assign(buffer, static_cast<std::size_t>(n));
        EXPECT_TRUE(last == line + "\n" || last == next) << last;
    }
    EXPECT_EQ(count, fit + 1);
    EXPECT_EQ(last, next);
}

} // namespace
