// Runs a program in a pseudo-terminal of the test's own, as a person at a
// terminal would: the program's session leader is the program itself and
// the pseudo-terminal is its controlling terminal, so the terminal of
// whoever runs the tests is never touched. As a terminal does, it answers
// the requests it is given answers for (answer) as it reads them, before
// the test can type anything after them.
#pragma once

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace orbel::testing {

class PtySession {
public:
    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession();

    // Starts `program` (no arguments) on a new terminal of rows x columns,
    // an xterm (TERM=xterm, whatever the tests run from), with the
    // environment changed by `environment`: "NAME=value" sets a variable,
    // "NAME" alone removes it.
    bool start(const std::string& program, unsigned short rows = 24, unsigned short columns = 80,
               const std::vector<std::string>& environment = {});

    // The same with arguments: command[0] is the program.
    bool start(const std::vector<std::string>& command, unsigned short rows = 24, unsigned short columns = 80,
               const std::vector<std::string>& environment = {});

    // Types text at the terminal.
    void send(const std::string& text);

    // From now on, each `request` the program writes is answered with
    // `reply` as it is read, as a terminal answers it; an empty reply
    // answers it no more. From the start the primary device attributes
    // request (ESC [ c), which every terminal answers, is answered as a
    // VT100 with advanced video does: ESC [ ? 1 ; 2 c.
    void answer(const std::string& request, const std::string& reply);

    // Waits until the program has taken every byte typed at the terminal
    // and is blocked waiting for more (in read, poll or select), reading its
    // output meanwhile: what it does with the keys sent so far has been
    // done. False where that did not come about within the time.
    bool waitUntilInputTaken(int timeoutMs = 20000);

    // Reads the terminal's output until `text` has appeared in everything
    // read since start, or timeoutMs has passed; true where it appeared.
    bool waitFor(const std::string& text, int timeoutMs = 20000);

    // Everything the program has written to the terminal so far.
    const std::string& output() const { return output_; }

    // Forgets the output up to the end of the first `text` in it: later waits
    // look only at what follows.
    void forgetOutputThrough(const std::string& text)
    {
        const std::size_t at = output_.find(text);
        if (at != std::string::npos) {
            output_.erase(0, at + text.size());
        }
    }

    // Reads output for a while (until nothing comes for quietMs).
    void drain(int quietMs = 200);

    // Waits for the program to end: its exit status, 128 + the signal where
    // a signal ended it, or -1 where it is still running after timeoutMs.
    int waitExit(int timeoutMs = 20000);

    // The same without reading the terminal's output meanwhile, as a
    // terminal whose reader has stopped reading; what the program wrote can
    // be read afterwards (drain).
    int waitExitUnread(int timeoutMs = 20000);

    // How many bytes the program has written that are not read yet.
    int unreadOutput() const;

    // Sends a signal to the program.
    void signal(int signo);

    // The terminal's mode now, as the program left it.
    termios mode() const;

    // Waits until the program has the terminal in key mode (no line editing,
    // as for the final key), reading its output meanwhile; false where it
    // does not within the time.
    bool waitForKeyMode(int timeoutMs = 20000);

    // The mode a new pseudo-terminal starts in: what the program must leave.
    static termios modeOfNewTerminal();

    // Bytes typed at the terminal that no one has read.
    std::string unreadInput();

    // Changes the terminal's size (the program gets SIGWINCH).
    void resize(unsigned short rows, unsigned short columns);

    // Closes the test's side of the terminal, as a terminal window that is
    // closed does: the terminal is hung up (its session leader gets SIGHUP).
    // Nothing more is read or typed.
    void hangUp();

    pid_t pid() const { return pid_; }

    // The test's own descriptor of the terminal's program side, for looking
    // at it (how many typed bytes wait to be read, say).
    int terminal() const { return slave_; }

private:
    bool readSome(int timeoutMs);
    void answerRequestsIn(const char* bytes, std::size_t size);

    std::vector<std::pair<std::string, std::string>> answers_{{"\x1b[c", "\x1b[?1;2c"}};
    std::string unansweredTail_; // the start of a request, cut by the end of a read
    std::string repliesToSend_;  // replies the terminal has not taken yet
    int master_ = -1;
    int slave_ = -1; // kept open here, to read the mode and the unread input
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string output_;
};

// Starts the tool (`command`: the tool, or a launcher and its words that
// start it) on a new terminal, dismisses its notice with Enter and waits for
// the dialogue's banner; the output up to the banner's end is forgotten
// (the notice shows the prompts too). False where a step did not happen.
bool startPastNotice(PtySession& tool, const std::vector<std::string>& command);

// True where both modes are the same in every field that stty -g shows.
bool sameMode(const termios& a, const termios& b);

} // namespace orbel::testing
