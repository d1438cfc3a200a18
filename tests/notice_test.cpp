/*
 * Compares the notice text with the program it describes, and tests the code that lays that text
 * out in a message box. noticeLines cuts the text at its line feeds; the tests match those lines
 * against fixed strings and against what a run of the dialogue prints for the worked example. The
 * layout tests then lay out the same notice at several screen sizes, so their expected line counts
 * depend on its wording.
 */
#include "dialogue.h"
#include "message_box_layout.h"
#include "notice.h"
#include "support/captured_file.h"
#include "support/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using orbel::testing::cp1251ToUtf8;

// Begins with one empty line and adds another at each line feed, so n line feeds give n + 1 lines:
// the notice's 23 give 24. An empty text would give one empty line.
std::vector<std::string> noticeLines()
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; orbel::kNoticeText[i] != '\0'; ++i) {
        if (orbel::kNoticeText[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += orbel::kNoticeText[i];
        }
    }
    return lines;
}

TEST(Notice, BytesAreWindows1251LinesWithoutATrailingBreak)
{
    // The text runs to its terminating zero, the first zero byte (the box
    // shows no more): every line checked here and below lies before it.
    const std::string text(orbel::kNoticeText);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
    EXPECT_NE(text.back(), '\n');
    for (const char ch : text) {
        // Where char is signed, the bytes from 0x80 up are negative and would fail the comparisons
        // with 0xc0, 0xa8 and 0xb8.
        const auto b = static_cast<unsigned char>(ch);
        // In Windows-1251 the bytes from 0xc0 up are the letters А to я, and 0xa8 and 0xb8 are Ё
        // and ё, which lie outside that run.
        const bool allowed = b == '\n' || (b >= 0x20 && b < 0x7f) || b >= 0xc0 || b == 0xa8 || b == 0xb8;
        EXPECT_TRUE(allowed) << "byte " << static_cast<int>(b);
    }
}

TEST(Notice, LinesOfTheDisclaimerAndThePrompts)
{
    const std::vector<std::string> lines = noticeLines();
    // Stops the test here on a wrong count, since the checks below index up to lines[23].
    ASSERT_EQ(lines.size(), 24u);
    const char* const expected[] = {
        "Внимание, АВТОР НЕ НЕСЕТ НИКАКОЙ ОТВЕТСТВЕННОСТИ за программу и ВСЁ что она делает!",
        nullptr, // the heading: ours
        "На запрос",
        "Input x (dec): вводим  27 (= 011011b)",
        "На запрос",
        "Input x length (dec): вводим  6 (длина входной последовательности)",
        "На запрос",
        "Input result length (dec): вводим  5 (длина выходной последовательности)",
        "На запрос",
        "Input p(0): 0.6 (вероятность 0)",
        "И получаем...",
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (expected[i] != nullptr) {
            EXPECT_EQ(cp1251ToUtf8(lines[i]), expected[i]) << "line " << i + 1;
        }
    }
    // Skips the five result bits, which another test compares with the program's output. They are
    // ASCII, so they take five bytes in UTF-8 too.
    EXPECT_EQ(cp1251ToUtf8(lines[21]).substr(5), " - это и есть результат всей деятельности.");
    EXPECT_FALSE(lines[1].empty());
    EXPECT_TRUE(lines[22].empty());
    EXPECT_FALSE(lines[23].empty());
}

void noKey()
{
}

// What the dialogue prints for x 27, x length 6, result length 5, p(0) 0.6.
std::string dialogueOfWorkedExample()
{
    orbel::testing::CapturedFile in;
    orbel::testing::CapturedFile out;
    // One answer for each of the four prompts. The answers are not echoed to the output, so the
    // prompts follow one another there on a single line.
    in.holdText("27\n6\n5\n0.6\n");
    orbel::runDialogueOn(orbel::DialogueStreams{in.descriptor(), false, out.descriptor(), false}, noKey);
    return out.text();
}

TEST(Notice, WorkedExampleIsWhatTheDialoguePrints)
{
    const std::string printed = dialogueOfWorkedExample();
    // The prompts, as printed, open lines 4, 6, 8 and 10 of the notice.
    const std::vector<std::string> lines = noticeLines();
    // The first printed line is not part of the notice; the first prompt starts after it.
    const std::size_t firstPrompt = printed.find('\n') + 1;
    std::vector<std::string> prompts;
    std::size_t at = firstPrompt;
    for (int i = 0; i < 4; ++i) {
        // A prompt ends with its colon and blank, and the next starts right there: "Input x (dec):
        // " is 15 characters.
        const std::size_t end = printed.find(": ", at) + 2;
        prompts.push_back(printed.substr(at, end - at));
        at = end;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(3 + 2 * i)].substr(0, prompts[static_cast<std::size_t>(i)].size()),
                  prompts[static_cast<std::size_t>(i)]);
    }
    // After the prompts: the model lines, F, the trace, the result line and
    // the bits, which are lines 12 to 21 and the start of line 22.
    std::vector<std::string> printedLines;
    std::string rest = printed.substr(at);
    // Cuts at line feeds and keeps the piece after the last one, which is how the bits, printed
    // without a line feed, get in.
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('\n', start);
        printedLines.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // Three model lines, F, five trace rows, the result line and the bits: 3 + 1 + 5 + 1 + 1.
    ASSERT_EQ(printedLines.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[11 + i], printedLines[i]) << "notice line " << 12 + i;
    }
    EXPECT_EQ(lines[21].substr(0, printedLines[10].size()), printedLines[10]);
    // Fixes the bits themselves, so that the notice and the program cannot change together
    // unnoticed.
    EXPECT_EQ(printedLines[10], "01001");
}

TEST(Notice, Caption)
{
    // The layout tests below repeat this caption as a literal.
    EXPECT_STREQ(orbel::kNoticeCaption, "Orbel");
}

struct WrapCase {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
};

TEST(WrapText, BreaksAtLineFeedsAndBlanks)
{
    // A blank at a break belongs to neither line: "the quick" is 9 long, so it fits at width 9 and
    // splits at 8. A longer word is cut at the width, and a final line feed leaves an empty last
    // line.
    const WrapCase cases[] = {
        {"one\ntwo", 10, {"one", "two"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"the quick brown fox", 9, {"the quick", "brown fox"}},
        {"the quick brown fox", 8, {"the", "quick", "brown", "fox"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"", 5, {""}},
        {"ends\n", 5, {"ends", ""}},
    };
    for (const WrapCase& c : cases) {
        orbel::posix::TextLine lines[16];
        const std::size_t n = orbel::posix::wrapText(c.text, c.width, lines, 16);
        std::vector<std::string> got;
        for (std::size_t i = 0; i < n; ++i) {
            // A TextLine holds an offset into the text and a length, not characters of its own.
            got.emplace_back(c.text + lines[i].start, lines[i].length);
        }
        EXPECT_EQ(got, c.lines) << '"' << c.text << "\" at width " << c.width;
    }
}

TEST(MessageBoxLayout, FitsTheScreenAndCentres)
{
    orbel::posix::BoxLayout layout;
    for (const int columns : {120, 80, 40, 20}) {
        orbel::posix::layoutMessageBox(orbel::kNoticeText, "Orbel", 45, columns, layout);
        // Columns count from 1, so the right border may stand on the last column itself.
        EXPECT_LE(layout.left + layout.width - 1, columns) << columns;
        // Wrapping can split the notice's 24 lines but never join them.
        EXPECT_EQ(static_cast<int>(layout.lineCount) >= 24, true);
        for (std::size_t i = 0; i < layout.lineCount; ++i) {
            EXPECT_LE(static_cast<int>(layout.lines[i].length), layout.textWidth);
        }
        EXPECT_EQ(layout.okRow, layout.top + layout.height - 2);
        EXPECT_GE(layout.closeColumn, layout.left + 1);
    }
    orbel::posix::layoutMessageBox(orbel::kNoticeText, "Orbel", 20, 120, layout);
    EXPECT_EQ(layout.height, 20);
    // The box takes all 20 rows, and 7 of them go to things other than text.
    EXPECT_EQ(layout.visibleLines, 13);
}

// Where a cursor that cannot be hidden waits: a blank cell inside the box,
// on the OK button's row just right of the button, at every size down to
// the narrowest box (the title bar's width) and without a caption.
TEST(MessageBoxLayout, TheCursorsRestIsABlankCellOfTheBox)
{
    const struct {
        int rows, columns;
        const char* caption;
    } cases[] = {{45, 120, "Orbel"}, {24, 80, "Orbel"}, {6, 20, "Orbel"}, {6, 13, "Orbel"}, {6, 12, ""}, {7, 14, ""}};
    orbel::posix::BoxLayout layout;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " captioned \"" + c.caption + "\"");
        orbel::posix::layoutMessageBox(orbel::kNoticeText, c.caption, c.rows, c.columns, layout);
        ASSERT_TRUE(layout.fits);
        EXPECT_EQ(layout.restRow, layout.okRow);
        EXPECT_EQ(layout.restColumn, layout.okColumn + orbel::posix::kOkButtonWidth);
        EXPECT_LT(layout.restColumn, layout.left + layout.width - 1) << "on the right border";
        EXPECT_LE(layout.left + layout.width - 1, c.columns);
    }
}

// The bottom border says which lines show and, where more follow, which
// key shows them, in the longest form that fits the box.
TEST(MessageBoxLayout, TheMarkerSaysHowToSeeTheRest)
{
    // firstLine counts from 0, the marker from 1: from 5 with 17 lines showing, it reads 6-22. At
    // 30 columns the long form would need 29 characters where at most 26 fit, so the short one is
    // used; at 20 columns even the key is left out.
    const struct {
        int rows, columns, firstLine;
        const char* marker;
    } cases[] = {
        {24, 80, 0, " lines 1-17 of 26, PgDn: more "},
        {24, 80, 5, " lines 6-22 of 26, PgDn: more "},
        {24, 80, 9, " lines 10-26 of 26 "},
        {12, 40, 0, " lines 1-5 of 38, PgDn: more "},
        {8, 30, 0, " 1-3/47 PgDn: more "},
        {8, 30, 44, " lines 45-47 of 47 "},
        {6, 20, 0, " 1-1/87 "},
        {45, 120, 0, ""},
    };
    orbel::posix::BoxLayout layout;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " from " +
                     std::to_string(c.firstLine));
        orbel::posix::layoutMessageBox(orbel::kNoticeText, "Orbel", c.rows, c.columns, layout);
        char marker[48];
        const std::size_t n = orbel::posix::scrollMarker(layout, c.firstLine, marker);
        // The marker is taken by its returned length, not up to a terminating zero.
        EXPECT_EQ(std::string(marker, n), c.marker);
        EXPECT_LE(static_cast<int>(n), layout.width - 4);
    }
}

TEST(MessageBoxLayout, DisplayCharacters)
{
    // Room for the longest result here, the three bytes of U+FFFD. The call fills s before the
    // string is built from it, since arguments are evaluated first.
    char s[4];
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar(0xc0, true, s)), "А");
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar(0xff, true, s)), "я");
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar(0xa8, true, s)), "Ё");
    // Windows-1251 has a letter at 0x80 as well, yet it is shown as the replacement character. The
    // tab below is replaced too, so it cannot move the cursor.
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar(0x80, true, s)), "\xef\xbf\xbd");
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar(0xc0, false, s)), "?");
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar('\t', true, s)), "\xef\xbf\xbd");
    EXPECT_EQ(std::string(s, orbel::posix::appendDisplayChar('z', false, s)), "z");
}

} // namespace
