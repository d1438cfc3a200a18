// The POSIX terminal's pure parts: the notice's characters in each
// terminal character set, and which terminals can address the cursor.
#include "charset.h"
#include "terminal.h"
#include "terminfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using orbel::posix::CharsetTable;

std::string shown(const CharsetTable& t, unsigned char byte)
{
    return std::string(t.bytes[byte], t.length[byte]);
}

struct CharsetCase {
    const char* codeset;
    bool utf8;
    // How А (0xC0), Ё (0xA8), я (0xFF) and Ђ (0x80) of Windows-1251 show.
    std::string a, yo, ya, dje;
};

TEST(CharsetTable, RussianLettersInEachTerminalCharacterSet)
{
    const CharsetCase cases[] = {
        {"UTF-8", true, "\xd0\x90", "\xd0\x81", "\xd1\x8f", "\xd0\x82"},
        {"CP1251", false, "\xc0", "\xa8", "\xff", "\x80"},
        {"KOI8-R", false, "\xe1", "\xb3", "\xd1", "?"},
        {"ISO-8859-5", false, "\xb0", "\xa1", "\xef", "\xa2"},
        {"CP866", false, "\x80", "\xf0", "\xef", "?"},
        {"ISO-8859-1", false, "?", "?", "?", "?"},     // no Cyrillic at all
        {"ANSI_X3.4-1968", false, "?", "?", "?", "?"}, // the C locale's ASCII
        {"NO-SUCH-CHARSET", false, "?", "?", "?", "?"},
        // Stateful (shifts by ESC; by '+' and '-'), or not ASCII-based: the
        // ASCII form.
        {"ISO-2022-JP", false, "?", "?", "?", "?"},
        {"UTF-7", false, "?", "?", "?", "?"},
        {"UTF-16LE", false, "?", "?", "?", "?"},
        {"UTF-16", false, "?", "?", "?", "?"},
        {"UTF-32", false, "?", "?", "?", "?"},
    };
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.codeset);
        CharsetTable t{};
        orbel::posix::makeCharsetTable(c.codeset, t);
        EXPECT_EQ(t.utf8, c.utf8);
        EXPECT_EQ(shown(t, 0xc0), c.a);
        EXPECT_EQ(shown(t, 0xa8), c.yo);
        EXPECT_EQ(shown(t, 0xff), c.ya);
        EXPECT_EQ(shown(t, 0x80), c.dje);
        EXPECT_EQ(shown(t, 'z'), "z");
        EXPECT_EQ(shown(t, ' '), " ");
        EXPECT_EQ(shown(t, '\t'), "?") << "a control byte must not reach the terminal";
        EXPECT_EQ(shown(t, 0x1b), "?");
        for (int b = 0; b < 256; ++b) {
            for (const char byte : shown(t, static_cast<unsigned char>(b))) {
                const auto u = static_cast<unsigned char>(byte);
                EXPECT_TRUE(u >= 0x20 && u != 0x7f) << "byte " << b << " makes control byte " << int{u};
            }
        }
    }
}

// Where the set has no Cyrillic at all, the letters are written in Latin
// ones: the whole alphabet, capitals and small letters, by the passport
// romanisation (ICAO Doc 9303).
TEST(Transliteration, TheRussianAlphabetInLatinLetters)
{
    const struct {
        const char* codeset;
        bool lacks;
    } sets[] = {{"ANSI_X3.4-1968", true}, {"ISO-8859-1", true}, {"UTF-16LE", true}, {"ISO-2022-JP", true}, {"NO-SUCH-CHARSET", true}, {"UTF-8", false}, {"KOI8-R", false}, {"CP866", false}};
    for (const auto& c : sets) {
        CharsetTable t{};
        orbel::posix::makeCharsetTable(c.codeset, t);
        EXPECT_EQ(orbel::posix::lacksCyrillic(t), c.lacks) << c.codeset;
    }
    std::string small;
    std::string capitals;
    for (int b = 0xe0; b <= 0xff; ++b) {
        small += static_cast<char>(b);
        capitals += static_cast<char>(b - 0x20);
        small += ' ';
        capitals += ' ';
    }
    const std::string text = capitals + "\xa8 \xb8 \x80 \x96 ASCII 1.5!\n" + small; // Ё ё, Ђ and a dash
    char out[1024];
    const std::size_t n = orbel::posix::transliterate(text.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out, n),
              "A B V G D E Zh Z I I K L M N O P R S T U F Kh Ts Ch Sh Shch Ie Y  E Iu Ia E e ? ? ASCII 1.5!\n"
              "a b v g d e zh z i i k l m n o p r s t u f kh ts ch sh shch ie y  e iu ia ");
    EXPECT_EQ(out[n], '\0');
}

// The locale's variables as they were, put back at the end of a test that
// changes them.
class LocaleVariables : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].first) {
                ::setenv(kNames[i], saved[i].second.c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::pair<bool, std::string>> saved;
};

// The terminal's character set by the locale's variables, in the C
// library's order (LC_ALL, LC_CTYPE, LANG; an empty one is as none): the
// set of an installed locale, and for one not installed here the name
// after its dot (up to an '@'), with "utf8" and its kin as UTF-8; ASCII
// where the locale is C or names no set.
TEST_F(LocaleVariables, TheTerminalsCharacterSetIsTheLocales)
{
    const struct {
        const char* lcAll; // nullptr: not set
        const char* lcCtype;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C", "ANSI_X3.4-1968"},
        {nullptr, nullptr, "POSIX", "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C.UTF-8", "UTF-8"},
        {nullptr, nullptr, "zz_ZZ.KOI8-R", "KOI8-R"},
        {nullptr, nullptr, "zz_ZZ.ISO-8859-5@cyrillic", "ISO-8859-5"},
        {nullptr, nullptr, "zz_ZZ.utf8", "UTF-8"},
        {nullptr, nullptr, "zz_ZZ.UTF8", "UTF-8"},
        {nullptr, nullptr, "zz_ZZ.utf-8", "UTF-8"},
        {nullptr, nullptr, "zz_ZZ", "ANSI_X3.4-1968"},
        {"zz_ZZ.CP1251", "zz_ZZ.KOI8-R", "C.UTF-8", "CP1251"},
        {"", "zz_ZZ.KOI8-R", "C.UTF-8", "KOI8-R"},
        {"", "", "zz_ZZ.CP866", "CP866"},
        {"C", "zz_ZZ.KOI8-R", "zz_ZZ.CP866", "ANSI_X3.4-1968"},
        {nullptr, "C.UTF-8", "C", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)") + " LC_CTYPE=" +
                     (c.lcCtype ? c.lcCtype : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
        const char* values[] = {c.lcAll, c.lcCtype, c.lang};
        for (std::size_t i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                ::setenv(kNames[i], values[i], 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
        char set[64];
        std::memset(set, 'x', sizeof set);
        orbel::posix::terminalCharset(set, sizeof set);
        EXPECT_STREQ(set, c.expected);
    }
    // A name longer than the room is cut, and still ended.
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    ::setenv("LANG", "zz_ZZ.ISO-8859-5", 1);
    char small[5];
    orbel::posix::terminalCharset(small, sizeof small);
    EXPECT_STREQ(small, "ISO-");
}

// A compiled terminal description, as tic writes it: the names, no
// booleans, `numbers` numbers, `strings` string capabilities of which only
// those in `present` (by number) are there.
std::string terminfoEntryWith(const std::string& names, int strings, const std::map<int, std::string>& present,
                              bool wideNumbers = false, int numbers = 0)
{
    std::string e;
    auto put16 = [&e](int v) {
        e += static_cast<char>(v & 0xff);
        e += static_cast<char>((v >> 8) & 0xff);
    };
    std::string table;
    std::map<int, int> offsets;
    for (const auto& [number, value] : present) {
        offsets[number] = static_cast<int>(table.size());
        table += value;
        table += '\0';
    }
    put16(wideNumbers ? 01036 : 0432);
    put16(static_cast<int>(names.size()) + 1);
    put16(0); // booleans
    put16(numbers);
    put16(strings);
    put16(static_cast<int>(table.size()));
    e += names;
    e += '\0';
    if (e.size() % 2 != 0) {
        e += '\0';
    }
    e.append(static_cast<std::size_t>(numbers) * (wideNumbers ? 4 : 2), '\x01');
    for (int i = 0; i < strings; ++i) {
        put16(offsets.count(i) != 0 ? offsets[i] : 0xffff);
    }
    return e + table;
}

// The same with cursor addressing (number 10) alone, where `cup` is given.
std::string terminfoEntry(const std::string& names, int strings, const std::string& cup, bool wideNumbers = false,
                          int numbers = 0)
{
    std::map<int, std::string> present;
    if (!cup.empty()) {
        present[10] = cup;
    }
    return terminfoEntryWith(names, strings, present, wideNumbers, numbers);
}

class TerminfoFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orbel-terminfo-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        for (const std::string& path : files) {
            ::unlink(path.c_str());
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            ::rmdir(it->c_str());
        }
        ::rmdir(dir.c_str());
    }
    void add(const std::string& folder, const std::string& name, const std::string& entry)
    {
        const std::string sub = dir + "/" + folder;
        if (::mkdir(sub.c_str(), 0700) == 0) {
            folders.push_back(sub);
        }
        const std::string path = sub + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(entry.data(), 1, entry.size(), f);
        std::fclose(f);
        files.push_back(path);
    }

    std::string dir;
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

TEST_F(TerminfoFolder, CursorAddressingInTheAnsiFormCounts)
{
    const std::string ansiCup = "\x1b[%i%p1%d;%p2%dH";
    add("q", "qterm", terminfoEntry("qterm|a test terminal", 20, ansiCup));
    add("q", "qwide", terminfoEntry("qwide|32-bit numbers", 20, ansiCup, true, 3));
    add("71", "qhex", terminfoEntry("qhex|in a hexadecimal folder", 11, ansiCup)); // 'q' is 0x71
    add("q", "qvt52", terminfoEntry("qvt52|another form of addressing", 20, "\x1bY%p1%' '%+%c%p2%' '%+%c"));
    add("q", "qnocup", terminfoEntry("qnocup|no addressing", 20, ""));
    add("q", "qfew", terminfoEntry("qfew|fewer strings than cup's number", 5, ""));
    add("q", "qshort", terminfoEntry("qshort", 20, ansiCup).substr(0, 30));
    add("q", "qjunk", "not a terminal description at all");
    // Larger than any description: not read, though it begins like one.
    add("q", "qhuge", terminfoEntry("qhuge|too large", 20, ansiCup) + std::string(40000, '\0'));
    const std::string list = "/nonexistent:" + dir;
    const struct {
        const char* term;
        bool addresses;
    } cases[] = {
        {"qterm", true},
        {"qwide", true},
        {"qhex", true},
        {"qvt52", false},
        {"qnocup", false},
        {"qfew", false},
        {"qshort", false},
        {"qjunk", false},
        {"qabsent", false},
        {"qhuge", false},
        {"xterm-256color", true},
        {"screen", true},
        {"tmux-256color", true},
        {"linux", true},
        {"dumb", false},
        {"unknown", false},
        {"", false},
        {"../q/qterm", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orbel::posix::terminalTraitsOf(c.term, list.c_str()).addressesCursor, c.addresses) << c.term;
    }
    EXPECT_FALSE(orbel::posix::terminalTraitsOf(nullptr, list.c_str()).addressesCursor);
}

// What a description says beyond addressing: the alternate screen (smcup
// 28 and rmcup 40), the mouse (kmous 355), the hidden cursor (civis 13 and
// cnorm 16). A description is taken over what a family name would give.
TEST_F(TerminfoFolder, TheAlternateScreenMouseAndCursorAreAsDescribed)
{
    const std::string cup = "\x1b[%i%p1%d;%p2%dH";
    const std::map<int, std::string> full = {{10, cup}, {28, "\x1b[?1049h"}, {40, "\x1b[?1049l"}, {355, "\x1b[<"}, {13, "\x1b[?25l"}, {16, "\x1b[?25h"}};
    add("q", "qfull", terminfoEntryWith("qfull", 413, full));
    add("q", "qvt", terminfoEntryWith("qvt|like vt100", 297, {{10, cup}}));
    add("q", "qcons", terminfoEntryWith("qcons|like linux", 381, {{10, cup}, {355, "\x1b[M"}, {13, "\x1b[?25l"}, {16, "\x1b[?25h"}}));
    add("q", "qhalf", terminfoEntryWith("qhalf|smcup without rmcup, civis without cnorm", 413, {{10, cup}, {28, "\x1b[?1049h"}, {13, "\x1b[?25l"}}));
    add("q", "qshortlist", terminfoEntryWith("qshortlist|too few strings for kmous", 300, {{10, cup}, {28, "a"}, {40, "b"}}));
    add("x", "xterm-qplain", terminfoEntryWith("xterm-qplain|a family name", 297, {{10, cup}}));
    const std::string list = dir;
    const struct {
        const char* term;
        bool cup, alternate, mouse, hides;
    } cases[] = {
        {"qfull", true, true, true, true},
        {"qvt", true, false, false, false},
        {"qcons", true, false, true, true},
        {"qhalf", true, false, false, false},
        {"qshortlist", true, true, false, false},
        {"xterm-qplain", true, false, false, false},
        {"xterm-qabsent", true, true, true, true},
        {"qabsent", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const orbel::posix::TerminalTraits t = orbel::posix::terminalTraitsOf(c.term, list.c_str());
        EXPECT_EQ(t.addressesCursor, c.cup);
        EXPECT_EQ(t.alternateScreen, c.alternate);
        EXPECT_EQ(t.mouse, c.mouse);
        EXPECT_EQ(t.hidesCursor, c.hides);
    }
}

// The description's bytes alone, read without a file: a description cut
// short anywhere is either no description (before its tables end) or has
// the capabilities whose text was cut off missing, and nothing is read past
// its end (the sanitizer build would say so).
TEST(TerminfoBytes, ADescriptionCutShortOrPointingOutsideItselfLosesWhatIsNotThere)
{
    const std::string cup = "\x1b[%i%p1%d;%p2%dH";
    const std::string whole = terminfoEntryWith(
        "qfull", 413, {{10, cup}, {13, "\x1b[?25l"}, {16, "\x1b[?25h"}, {28, "\x1b[?1049h"}, {40, "\x1b[?1049l"}, {355, "\x1b[<"}});
    const auto read = [](const std::string& bytes, orbel::posix::TerminalTraits& traits) {
        return orbel::posix::readTerminalDescription(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     bytes.size(), traits);
    };
    orbel::posix::TerminalTraits t{};
    ASSERT_TRUE(read(whole, t));
    EXPECT_TRUE(t.addressesCursor && t.alternateScreen && t.mouse && t.hidesCursor);

    const std::size_t tablesEnd = 12 + 6 + 2 * 413; // header, names (padded), offsets
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        orbel::posix::TerminalTraits cut{true, true, true, true};
        const bool described = read(whole.substr(0, size), cut);
        EXPECT_EQ(described, size >= tablesEnd);
        if (!described) {
            EXPECT_TRUE(cut.addressesCursor && cut.alternateScreen && cut.mouse && cut.hidesCursor)
                << "traits changed by bytes that are no description";
        } else {
            // kmous's text, "ESC [ <" and its end, is the last: it counts
            // as long as it begins inside the bytes.
            EXPECT_EQ(cut.mouse, size > whole.size() - 4);
        }
    }

    // An offset that points past the end, or that cancels the capability
    // (0xfffe), is a missing capability; another magic is no description.
    const auto withOffset = [&](int capability, int offset) {
        std::string e = whole;
        e[tablesEnd - 2 * 413 + 2 * capability] = static_cast<char>(offset & 0xff);
        e[tablesEnd - 2 * 413 + 2 * capability + 1] = static_cast<char>(offset >> 8);
        return e;
    };
    ASSERT_TRUE(read(withOffset(10, 0x7000), t));
    EXPECT_FALSE(t.addressesCursor);
    ASSERT_TRUE(read(withOffset(40, 0xfffe), t));
    EXPECT_FALSE(t.alternateScreen);
    EXPECT_TRUE(t.hidesCursor);
    std::string otherMagic = whole;
    otherMagic[0] = 0x1b;
    EXPECT_FALSE(read(otherMagic, t));
}

} // namespace

namespace {

// The system's own descriptions, as tic wrote them, for names outside the
// well-known families.
TEST(SystemTerminfo, DescriptionsOfTheSystemAreRead)
{
    const char* const entries[][2] = {{"/lib/terminfo/p/pcansi", "pcansi"}, {"/lib/terminfo/c/cons25", "cons25"}, {"/usr/share/terminfo/p/pcansi", "pcansi"}};
    int found = 0;
    for (const auto& entry : entries) {
        if (::access(entry[0], R_OK) == 0) {
            ++found;
            EXPECT_TRUE(orbel::posix::terminalTraitsOf(entry[1]).addressesCursor) << entry[1];
        }
    }
    if (found == 0) {
        GTEST_SKIP() << "no terminal description of the system to read";
    }
    EXPECT_FALSE(orbel::posix::terminalTraitsOf("dumb").addressesCursor) << "dumb has a description, without addressing";
}

} // namespace
