#include "screen_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string screenful(const std::string& text, int rows, int columns)
{
    // Empty, as the dialogue's record starts (value-initialised), and too
    // large for the stack.
    const auto held = std::make_unique<orbel::ScreenRecord>();
    orbel::ScreenRecord& record = *held;
    orbel::noteScreenText(record, text.data(), text.size());
    std::size_t size = 0;
    const char* start = orbel::screenfulOf(record, rows, columns, size);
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
    const auto held = std::make_unique<orbel::ScreenRecord>();
    orbel::ScreenRecord& record = *held;
    std::string all;
    for (int i = 0; i < 5000; ++i) {
        const std::string row = std::to_string(i) + "   0    0.00000000    0.60000000\n";
        orbel::noteScreenText(record, row.data(), row.size());
        all += row;
    }
    std::size_t size = 0;
    const char* start = orbel::screenfulOf(record, 24, 80, size);
    // 24 rows: the last 23 rows of the trace and the cursor's empty line.
    std::size_t from = all.size();
    for (int line = 0; line < 23; ++line) {
        from = all.rfind('\n', from - 2) + 1;
    }
    EXPECT_EQ(std::string(start, size), all.substr(from));
    EXPECT_LE(record.used, orbel::kScreenRecordCapacity);
    // A text longer than the record leaves its own end: the last rows of one
    // long line, more than two and at most three rows of 10.
    const std::string huge(100000, '7');
    orbel::noteScreenText(record, huge.data(), huge.size());
    start = orbel::screenfulOf(record, 3, 10, size);
    EXPECT_GT(size, 20u);
    EXPECT_LE(size, 30u);
    EXPECT_EQ(std::string(start, size), std::string(size, '7'));
}

TEST(ScreenRecord, TypedControlCharactersAreKeptAsEchoed)
{
    // Empty, as the dialogue's record starts (value-initialised), and too
    // large for the stack.
    const auto held = std::make_unique<orbel::ScreenRecord>();
    orbel::ScreenRecord& record = *held;
    const std::string typed = "\x1b[A\x1b"
                              "c\x7f\t1\x04\n";
    orbel::noteEchoedText(record, typed.data(), typed.size());
    std::size_t size = 0;
    const char* start = orbel::screenfulOf(record, 5, 80, size);
    EXPECT_EQ(std::string(start, size), "^[[A^[c^?\t1^D\n");
}

} // namespace
