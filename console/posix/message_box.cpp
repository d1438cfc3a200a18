// The escape sequences this file sends to the terminal (besides the mode
// changes of terminal.cpp: mouse reporting, cursor, key mode), none of
// them to a terminal that cannot address the cursor:
//   ESC [ 2 J         erase the whole screen
//   ESC [ H           cursor to the top left (before the plain form,
//                     where the hidden cursor waits after each frame, and
//                     after the box is erased as it goes)
//   ESC [ row ; col H move the cursor to row, column (1-based; also where
//                     a cursor that cannot be hidden waits after each frame)
//   ESC [ 7 m         inverse video (the title bar)
//   ESC [ 1 m         bold (the OK button)
//   ESC [ 0 m         attributes back to normal
// And the ones it reads besides keys: SGR mouse reports,
//   ESC [ < button ; column ; row M   a press (m: a release); button 64 and
//                                     65 are the wheel turned up and down,
// and the old form of a terminal without SGR reports,
//   ESC [ M button column row         three bytes, each with 32 added;
//                                     button 3 is a release.
#include "message_box.h"

#include "charset.h"
#include "key_reader.h"
#include "key_scan.h"
#include "message_box_input.h"
#include "message_box_layout.h"
#include "terminal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace orbel::posix {

namespace {

constexpr char kPlainPrompt[] = "Press Enter to continue. ";

// How long the box waits for the terminal's replies before it takes keys:
// short enough not to be noticed where a terminal never answers.
constexpr int kRepliesWaitMs = 100;

// How long the box must have been on the screen with no key pressed before
// it takes keys. A box comes up a few milliseconds after the command that
// starts the tool, well before anyone can have read it: keys that come
// sooner, and every key of a burst that goes on from them (answers typed
// blind after the command line, a paste), were typed before the notice was
// seen, and are dropped. The button shows "[  ..  ]" until then.
constexpr int kSettleMs = 500;

// The bytes of the frame being drawn: one frame at a time, in static
// storage rather than on a stack that may be small, written to the terminal
// at once when the frame is done (or in parts, where a frame of a very large
// screen does not fit).
struct FrameBytes {
    std::size_t used;
    char bytes[1 << 16];
};
FrameBytes g_frameBytes;

// One frame of the box, gathered and written at once.
class Frame {
public:
    explicit Frame(const CharsetTable& charset)
        : charset_(charset)
    {
        g_frameBytes.used = 0;
    }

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
        if (charset_.utf8) {
            cell(utf8, std::strlen(utf8));
        } else {
            ascii(fallback);
        }
    }
    void windows1251(unsigned char byte) { cell(charset_.bytes[byte], charset_.length[byte]); }
    void setLimit(int columns) { limit_ = columns; }
    void newLine()
    {
        text("\n");
        column_ = 1;
    }
    void flush()
    {
        writeTerminal(g_frameBytes.bytes, g_frameBytes.used);
        g_frameBytes.used = 0;
    }

private:
    void append(const char* s, std::size_t size)
    {
        if (sizeof g_frameBytes.bytes - g_frameBytes.used < size) {
            flush();
        }
        if (size > sizeof g_frameBytes.bytes) {
            writeTerminal(s, size); // after what came before it
            return;
        }
        std::memcpy(g_frameBytes.bytes + g_frameBytes.used, s, size);
        g_frameBytes.used += size;
    }

    const CharsetTable& charset_;
    int column_ = 1;
    int limit_ = 1 << 30;
};

struct BoxState {
    const char* text;
    const char* caption;
    bool addressable; // the terminal can address the cursor
    bool plain;       // the plain form is shown, not the box
    bool armed;       // the box takes keys (kSettleMs)
    int firstLine;    // scrolled by this many lines
    CharsetTable charset;
    BoxLayout layout;
    TextLine plainLines[kMaxBoxLines];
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

void plainRule(Frame& f, std::size_t width)
{
    f.ascii('+');
    for (std::size_t i = 0; i < width + 2; ++i) {
        f.ascii('-');
    }
    f.ascii('+');
    f.newLine();
}

// "| " + up to `width` characters, padded, + " |"
template <class Cells>
void plainRow(Frame& f, std::size_t width, std::size_t used, Cells cells)
{
    f.ascii('|');
    f.ascii(' ');
    cells();
    for (std::size_t i = used; i < width; ++i) {
        f.ascii(' ');
    }
    f.ascii(' ');
    f.ascii('|');
    f.newLine();
}

// The hidden cursor waits at the top left, where a terminal whose window
// shrinks never has to move it: xterm, for one, scrolls its screens, the
// shell's one with them, to keep a cursor below the new bottom in sight.
// A cursor that cannot be hidden (vt100's description has no way to) would
// stand on the box's corner there: it waits on a blank cell of the box
// instead, just right of the OK button, where it covers nothing; in the
// plain form it stays after the line that asks for Enter.
void parkCursor(Frame& f, const BoxState& s)
{
    if (!s.addressable) {
        return;
    }
    if (terminalHidesCursor()) {
        f.text("\x1b[H");
    } else if (!s.plain) {
        f.moveTo(s.layout.restRow, s.layout.restColumn);
    }
}

// The line that asks for Enter, broken at blanks where the screen is
// narrower than it, as the text is, rather than cut inside a word by the
// terminal's wrap.
void plainPrompt(Frame& f, int columns)
{
    TextLine prompt[sizeof kPlainPrompt];
    const std::size_t promptLines =
        wrapText(kPlainPrompt, static_cast<std::size_t>(columns > 0 ? columns : kAssumedColumns), prompt,
                 sizeof prompt / sizeof prompt[0]);
    for (std::size_t i = 0; i < promptLines; ++i) {
        if (i > 0) {
            f.newLine();
        }
        for (std::size_t k = 0; k < prompt[i].length; ++k) {
            f.ascii(kPlainPrompt[prompt[i].start + k]);
        }
    }
}

// The plain form: the caption and the text in a frame of ASCII characters,
// line after line, then the line that asks for Enter. Nothing here moves the
// cursor; where the terminal can, the screen is cleared first.
void drawPlain(BoxState& s, int columns)
{
    std::size_t count = 0;
    const std::size_t width = layoutPlainText(s.text, columns, s.plainLines, kMaxBoxLines, count);
    Frame f(s.charset);
    if (s.addressable) {
        f.text("\x1b[0m\x1b[H\x1b[2J");
    }
    plainRule(f, width);
    const std::size_t captionLength = std::strlen(s.caption);
    const std::size_t shown = captionLength < width ? captionLength : width;
    plainRow(f, width, shown, [&] {
        for (std::size_t k = 0; k < shown; ++k) {
            f.windows1251(static_cast<unsigned char>(s.caption[k]));
        }
    });
    plainRule(f, width);
    for (std::size_t i = 0; i < count; ++i) {
        const TextLine& line = s.plainLines[i];
        plainRow(f, width, line.length, [&] {
            for (std::size_t k = 0; k < line.length; ++k) {
                f.windows1251(static_cast<unsigned char>(s.text[line.start + k]));
            }
        });
    }
    plainRule(f, width);
    if (s.armed) {
        plainPrompt(f, columns);
    }
    parkCursor(f, s);
    f.flush();
}

void drawBox(BoxState& s, int columns)
{
    const BoxLayout& l = s.layout;
    const int maxFirst = static_cast<int>(l.lineCount) - l.visibleLines;
    s.firstLine = s.firstLine > maxFirst ? maxFirst : s.firstLine < 0 ? 0
                                                                      : s.firstLine;

    Frame f(s.charset);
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
    for (const char* c = kCloseMark; *c != '\0'; ++c) {
        f.ascii(*c);
    }
    f.ascii(' ');
    f.text("\x1b[0m");
    f.boxChar("\u2502", '|');
    horizontalRule(f, l, l.top + 2, "\u251c", "\u2524");
    if (l.roomy) {
        blankRow(f, l, l.top + 3);
    }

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
    if (l.roomy) {
        blankRow(f, l, l.okRow - 1);
    }
    blankRow(f, l, l.okRow);
    f.moveTo(l.okRow, l.okColumn);
    // Bold where it takes keys; until then "[  ..  ]", in plain type.
    if (s.armed) {
        f.text("\x1b[1m");
    }
    for (const char* c = s.armed ? kOkButton : kOkButtonWaiting; *c != '\0'; ++c) {
        f.ascii(*c);
    }
    f.text("\x1b[0m");
    const int bottom = l.top + l.height - 1;
    horizontalRule(f, l, bottom, "\u2514", "\u2518");
    // Which lines show, where not all do: at the right of the bottom border.
    char marker[48];
    const std::size_t markerLength = scrollMarker(l, s.firstLine, marker);
    if (markerLength > 0) {
        f.moveTo(bottom, l.left + l.width - 2 - static_cast<int>(markerLength));
        for (std::size_t i = 0; i < markerLength; ++i) {
            f.ascii(marker[i]);
        }
    }
    parkCursor(f, s);
    f.flush();
}

void draw(BoxState& s)
{
    int rows = 0;
    int columns = 0;
    const bool sized = terminalSize(rows, columns);
    if (s.addressable) {
        layoutMessageBox(s.text, s.caption, rows, columns, s.layout);
    }
    s.plain = !s.addressable || !s.layout.fits;
    if (s.plain) {
        drawPlain(s, sized ? columns : 0);
    } else {
        drawBox(s, columns);
    }
}

// Makes the box take keys (kSettleMs) and shows it: the button drawn as it
// is then, or, in a plain form that cannot be drawn again, the line that
// asks for Enter written after what is there.
void arm(BoxState& state)
{
    state.armed = true;
    if (state.plain && !state.addressable) {
        int rows = 0;
        int columns = 0;
        const bool sized = terminalSize(rows, columns);
        Frame f(state.charset);
        plainPrompt(f, sized ? columns : 0);
        f.flush();
    } else {
        draw(state);
    }
}

// From the moment the box is first drawn until it takes keys: the box is
// drawn again as the terminal's size changes, and every key and mouse report
// is dropped, as typed before the box could be read.
// - Where the requests of askTerminalModes went out (`asked`), what the
//   terminal sends up to its answer to the last of them is taken: the
//   replies before it, and the keys before it, which were typed before the
//   box could even be seen (the terminal answers in order, and the requests
//   went out ahead of the box). Where that answer has not come within
//   kRepliesWaitMs, what the terminal holds is thrown away; a reply that
//   comes later is taken as it comes.
// - Then the box takes keys once it has stood kSettleMs with none, the time
//   counted from its first drawing or from the last key dropped.
// False where the terminal is gone.
bool settle(BoxState& state, KeyReader& reader, bool asked)
{
    long long lastTyped = keyClockMs(); // the box is there from now
    const long long repliesDue = lastTyped + kRepliesWaitMs;
    bool awaitingReplies = asked;
    for (;;) {
        const long long quietEnd = lastTyped + kSettleMs;
        const KeyEvent e = readKeyEvent(reader, awaitingReplies && repliesDue < quietEnd ? repliesDue : quietEnd);
        switch (e.kind) {
        case KeyEventKind::gone: return false;
        case KeyEventKind::timedOut:
            if (!awaitingReplies) {
                arm(state);
                return true;
            }
            awaitingReplies = false; // the terminal gave no answer
            discardTypedAhead();
            reader = makeKeyReader();
            break;
        case KeyEventKind::resized:
        case KeyEventKind::resumed:
            if (state.addressable || e.kind == KeyEventKind::resumed) {
                draw(state);
            }
            break;
        case KeyEventKind::other: {
            const TerminalReply reply = takeTerminalReply(e.sequence.bytes, e.sequence.length);
            if (reply == TerminalReply::deviceAttributes) {
                awaitingReplies = false;
            } else if (reply == TerminalReply::none) {
                lastTyped = keyClockMs(); // a mouse report
            }
            break;
        }
        case KeyEventKind::key: lastTyped = keyClockMs(); break;
        }
    }
}

} // namespace

void showMessageBox(const char* text, const char* caption)
{
    // What was typed before the notice is dropped: the box is dismissed only
    // by a key pressed once it is there.
    if (!enterKeyMode(PendingInput::discard)) {
        return; // no terminal
    }
    static BoxState state; // large; one box at a time
    state.text = text;
    state.caption = caption;
    state.addressable = terminalCanAddress();
    state.firstLine = 0;
    state.armed = false;
    char charset[64];
    terminalCharset(charset, sizeof charset);
    makeCharsetTable(charset, state.charset);
    // A set with no Cyrillic at all would show nothing but '?' for the
    // Russian words: they are shown in Latin letters, so that they can be
    // read, and the box is laid out for that text.
    static char latinText[4 * 4096 + 1];
    static char latinCaption[4 * 64 + 1];
    if (lacksCyrillic(state.charset) && 4 * std::strlen(text) < sizeof latinText &&
        4 * std::strlen(caption) < sizeof latinCaption) {
        transliterate(text, latinText, sizeof latinText);
        transliterate(caption, latinCaption, sizeof latinCaption);
        state.text = latinText;
        state.caption = latinCaption;
    }
    setCursorVisible(false);
    setMouseReporting(true);
    takeResize();
    takeResumed();
    // The requests go out before the box, so that the terminal answers them
    // before it shows the box, and a key pressed once the box is there comes
    // after the answers.
    const bool asked = askTerminalModes();
    draw(state);

    KeyReader reader = makeKeyReader();
    const bool there = settle(state, reader, asked);
    bool dismissed = false;
    // A button acts on its release after a press on it, as on a desktop; so
    // the release is read here and never reaches the dialogue's input.
    bool pressed = false;
    while (there && !dismissed) {
        const KeyEvent e = readKeyEvent(reader);
        if (e.kind == KeyEventKind::gone) {
            break;
        }
        if (e.kind == KeyEventKind::resized || e.kind == KeyEventKind::resumed) {
            if (state.addressable || e.kind == KeyEventKind::resumed) {
                draw(state);
            }
            continue;
        }
        if (e.kind == KeyEventKind::other && takeTerminalReply(e.sequence.bytes, e.sequence.length) != TerminalReply::none) {
            continue; // a late reply
        }
        BoxAction action = BoxAction::none;
        if (e.kind == KeyEventKind::key) {
            action = actionOfKey(e.sequence);
        } else if (!state.plain) {
            const BoxMouse m = mouseOf(e.sequence.bytes, e.sequence.length, state.layout);
            if (m == BoxMouse::releaseOnTarget && pressed) {
                action = BoxAction::dismiss;
            } else if (m == BoxMouse::wheelUp) {
                action = BoxAction::up;
            } else if (m == BoxMouse::wheelDown) {
                action = BoxAction::down;
            }
            if (m != BoxMouse::wheelUp && m != BoxMouse::wheelDown) {
                pressed = m == BoxMouse::pressOnTarget;
            }
        }
        if (state.plain && action != BoxAction::dismiss) {
            continue; // the plain form has nothing to scroll
        }
        const int page = state.layout.visibleLines;
        switch (action) {
        case BoxAction::dismiss: dismissed = true; break;
        case BoxAction::up:
            state.firstLine -= 1;
            draw(state);
            break;
        case BoxAction::down:
            state.firstLine += 1;
            draw(state);
            break;
        case BoxAction::pageUp:
            state.firstLine -= page;
            draw(state);
            break;
        case BoxAction::pageDown:
            state.firstLine += page;
            draw(state);
            break;
        case BoxAction::none: break;
        }
    }
    setMouseReporting(false);
    setCursorVisible(true);
    if (state.addressable) {
        // Erased, and the cursor back at the top left, where the dialogue
        // begins when it runs in place (a cursor that cannot be hidden
        // waited in the box).
        writeTerminal("\x1b[0m\x1b[2J\x1b[H");
    } else {
        writeTerminal("\n"); // the line that asked for Enter ends
    }
    // What was typed while the box was up (a paste, a burst after the key
    // that dismissed it) must not answer the prompts.
    leaveKeyMode(PendingInput::discard);
}

} // namespace orbel::posix
