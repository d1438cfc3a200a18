// The escape sequences this file sends to the terminal (besides the mode
// changes of terminal_posix.cpp: mouse reporting, cursor, key mode):
//   ESC [ 2 J         erase the whole screen
//   ESC [ row ; col H move the cursor to row, column (1-based)
//   ESC [ 7 m         inverse video (the title bar)
//   ESC [ 1 m         bold (the OK button)
//   ESC [ 0 m         attributes back to normal
// And the ones it reads besides keys: SGR mouse reports,
//   ESC [ < button ; column ; row M   a press (m: a release).
#include "console/message_box_posix.h"

#include "console/key_scan.h"
#include "console/message_box_layout.h"
#include "console/terminal_posix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace orbel::posix {

namespace {

bool localeIsUtf8()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::strstr(value, "UTF-8") != nullptr || std::strstr(value, "utf-8") != nullptr ||
                   std::strstr(value, "UTF8") != nullptr || std::strstr(value, "utf8") != nullptr;
        }
    }
    return false;
}

// One frame of the box, gathered and written at once.
class Frame {
public:
    explicit Frame(bool utf8) : utf8_(utf8) {}

    void text(const char* s) { append(s, std::strlen(s)); }
    void moveTo(int row, int column)
    {
        char s[32];
        const int n = std::snprintf(s, sizeof s, "\x1b[%d;%dH", row, column);
        append(s, static_cast<std::size_t>(n));
        column_ = column;
    }
    // One character cell, unless it would fall beyond the right edge.
    void cell(const char* s, std::size_t size)
    {
        if (column_ <= limit_) {
            append(s, size);
        }
        ++column_;
    }
    void ascii(char c) { cell(&c, 1); }
    void boxChar(const char* utf8, char fallback)
    {
        if (utf8_) {
            cell(utf8, std::strlen(utf8));
        } else {
            ascii(fallback);
        }
    }
    void windows1251(unsigned char byte)
    {
        char s[4];
        cell(s, static_cast<std::size_t>(appendDisplayChar(byte, utf8_, s) - s));
    }
    void setLimit(int columns) { limit_ = columns; }
    void flush() { writeTerminal(buffer_, used_); }

private:
    void append(const char* s, std::size_t size)
    {
        if (size <= sizeof buffer_ - used_) {
            std::memcpy(buffer_ + used_, s, size);
            used_ += size;
        }
    }

    bool utf8_;
    int column_ = 1;
    int limit_ = 1 << 30;
    std::size_t used_ = 0;
    char buffer_[1 << 16];
};

struct BoxState {
    const char* text;
    const char* caption;
    bool utf8;
    int firstLine; // scrolled by this many lines
    BoxLayout layout;
};

void horizontalRule(Frame& f, const BoxLayout& l, int row, const char* leftCorner, const char* rightCorner)
{
    f.moveTo(row, l.left);
    f.boxChar(leftCorner, '+');
    for (int i = 0; i < l.width - 2; ++i) {
        f.boxChar("\u2500", '-');
    }
    f.boxChar(rightCorner, '+');
}

void blankRow(Frame& f, const BoxLayout& l, int row)
{
    f.moveTo(row, l.left);
    f.boxChar("\u2502", '|');
    for (int i = 0; i < l.width - 2; ++i) {
        f.ascii(' ');
    }
    f.boxChar("\u2502", '|');
}

void draw(BoxState& s)
{
    int rows = 24;
    int columns = 80;
    terminalSize(rows, columns);
    layoutMessageBox(s.text, s.caption, rows, columns, s.layout);
    const BoxLayout& l = s.layout;
    const int maxFirst = static_cast<int>(l.lineCount) - l.visibleLines;
    s.firstLine = s.firstLine > maxFirst ? maxFirst : s.firstLine < 0 ? 0 : s.firstLine;

    Frame f(s.utf8);
    f.setLimit(columns);
    f.text("\x1b[0m\x1b[2J");

    horizontalRule(f, l, l.top, "\u250c", "\u2510");
    // Title bar: the caption on the left, the close mark on the right.
    f.moveTo(l.top + 1, l.left);
    f.boxChar("\u2502", '|');
    f.text("\x1b[7m");
    f.ascii(' ');
    int used = 1;
    for (const char* c = s.caption; *c != '\0'; ++c, ++used) {
        f.windows1251(static_cast<unsigned char>(*c));
    }
    for (; used < l.width - 2 - kCloseMarkWidth - 1; ++used) {
        f.ascii(' ');
    }
    f.ascii('[');
    f.ascii('x');
    f.ascii(']');
    f.ascii(' ');
    f.text("\x1b[0m");
    f.boxChar("\u2502", '|');
    horizontalRule(f, l, l.top + 2, "\u251c", "\u2524");
    blankRow(f, l, l.top + 3);

    for (int i = 0; i < l.visibleLines; ++i) {
        const int row = l.textRow + i;
        blankRow(f, l, row);
        const std::size_t index = static_cast<std::size_t>(s.firstLine + i);
        if (i == 0) {
            f.moveTo(row, l.left + 2);
            f.text("(i)");
        }
        if (index < l.lineCount) {
            f.moveTo(row, l.textColumn);
            const TextLine& line = l.lines[index];
            for (std::size_t k = 0; k < line.length; ++k) {
                f.windows1251(static_cast<unsigned char>(s.text[line.start + k]));
            }
        }
    }
    blankRow(f, l, l.okRow - 1);
    blankRow(f, l, l.okRow);
    f.moveTo(l.okRow, l.okColumn);
    f.text("\x1b[1m");
    for (const char c : {'[', ' ', ' ', 'O', 'K', ' ', ' ', ']'}) {
        f.ascii(c);
    }
    f.text("\x1b[0m");
    horizontalRule(f, l, l.top + l.height - 1, "\u2514", "\u2518");
    f.flush();
}

bool within(int row, int column, int targetRow, int targetColumn, int width)
{
    return row == targetRow && column >= targetColumn && column < targetColumn + width;
}

// What an SGR mouse report ESC [ < button ; column ; row M (a press) or m
// (a release) says of the left button at the OK button or the close mark.
enum class Click { none, pressOnTarget, releaseOnTarget };

Click clickOf(const unsigned char* b, std::size_t n, const BoxLayout& l)
{
    if (n < 4 || b[0] != 0x1b || b[1] != '[' || b[2] != '<' || (b[n - 1] != 'M' && b[n - 1] != 'm')) {
        return Click::none;
    }
    int values[3] = {0, 0, 0};
    int which = 0;
    for (std::size_t i = 3; i + 1 < n; ++i) {
        if (b[i] == ';') {
            if (++which > 2) {
                return Click::none;
            }
        } else if (b[i] >= '0' && b[i] <= '9') {
            if (values[which] < 100000) {
                values[which] = values[which] * 10 + (b[i] - '0');
            }
        } else {
            return Click::none;
        }
    }
    const int button = values[0];
    const int column = values[1];
    const int row = values[2];
    if ((button & 0x43) != 0) { // the left button only: no other button, no motion or wheel
        return Click::none;
    }
    const bool onTarget = within(row, column, l.okRow, l.okColumn, kOkButtonWidth) ||
                          within(row, column, l.closeRow, l.closeColumn, kCloseMarkWidth);
    if (!onTarget) {
        return Click::none;
    }
    return b[n - 1] == 'M' ? Click::pressOnTarget : Click::releaseOnTarget;
}

bool is(const unsigned char* b, std::size_t n, const char* text)
{
    return n == std::strlen(text) && std::memcmp(b, text, n) == 0;
}

enum class Action { none, dismiss, up, down, pageUp, pageDown };

Action actionOfKey(const unsigned char* b, std::size_t n)
{
    if (is(b, n, "\r") || is(b, n, "\n") || is(b, n, " ") || is(b, n, "\x1b\x1b")) {
        return Action::dismiss;
    }
    if (is(b, n, "\x1b[A") || is(b, n, "\x1bOA")) {
        return Action::up;
    }
    if (is(b, n, "\x1b[B") || is(b, n, "\x1bOB")) {
        return Action::down;
    }
    if (is(b, n, "\x1b[5~")) {
        return Action::pageUp;
    }
    if (is(b, n, "\x1b[6~")) {
        return Action::pageDown;
    }
    return Action::none;
}

} // namespace

void showMessageBox(const char* text, const char* caption)
{
    if (!enterKeyMode()) {
        return; // no terminal
    }
    static BoxState state; // large; one box at a time
    state.text = text;
    state.caption = caption;
    state.utf8 = localeIsUtf8();
    state.firstLine = 0;
    setCursorVisible(false);
    setMouseReporting(true);
    takeResize();
    draw(state);

    unsigned char pending[kMaxSequence];
    std::size_t count = 0;
    bool dismissed = false;
    // A button acts on its release after a press on it, as on a desktop; so
    // the release is read here and never reaches the dialogue's input.
    bool pressed = false;
    while (!dismissed) {
        if (takeResize()) {
            draw(state);
        }
        unsigned char byte = 0;
        const ByteRead got = readTerminalByte(count > 0 ? kSequenceTimeoutMs : -1, byte);
        if (got == ByteRead::interrupted) {
            continue; // a resize is redrawn at the top of the loop
        }
        if (got == ByteRead::timeout) {
            dismissed = count == 1 && pending[0] == 0x1b; // a lone Escape
            count = 0;
            continue;
        }
        if (got == ByteRead::gone) {
            break;
        }
        pending[count++] = byte;
        while (count > 0 && !dismissed) {
            const KeyScanResult r = scanKey(pending, count);
            if (r.kind == KeyScan::incomplete) {
                if (count == kMaxSequence) {
                    count = 0;
                }
                break;
            }
            Action action = Action::none;
            if (r.kind == KeyScan::key) {
                action = actionOfKey(pending, r.length);
            } else {
                const Click click = clickOf(pending, r.length, state.layout);
                if (click == Click::releaseOnTarget && pressed) {
                    action = Action::dismiss;
                }
                pressed = click == Click::pressOnTarget;
            }
            const int page = state.layout.visibleLines;
            switch (action) {
            case Action::dismiss: dismissed = true; break;
            case Action::up: state.firstLine -= 1; draw(state); break;
            case Action::down: state.firstLine += 1; draw(state); break;
            case Action::pageUp: state.firstLine -= page; draw(state); break;
            case Action::pageDown: state.firstLine += page; draw(state); break;
            case Action::none: break;
            }
            std::memmove(pending, pending + r.length, count - r.length);
            count -= r.length;
        }
    }
    setMouseReporting(false);
    setCursorVisible(true);
    writeTerminal("\x1b[0m\x1b[2J", 8);
    leaveKeyMode();
}

} // namespace orbel::posix
