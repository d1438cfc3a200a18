// What the POSIX terminal's owner watches of the dialogue's streams, beside
// writeAll and readSome (stream_io.h) of this platform.
//
// A terminal gives the tool's screen back empty after a stop (Ctrl+Z) and
// `fg`, and may cut lines when its window narrows: the owner keeps a record
// of what the dialogue's screen shows (screen_record.h) and draws it again
// as the tool reads or writes next.
#pragma once

namespace orbel::posix {

// Called as each writeAll or readSome begins and again after each of its
// waits or calls that a signal interrupted (null: nothing is called). It
// must be cheap where there is nothing to do.
using StreamHook = void (*)();
void setStreamHook(StreamHook hook);

// From now on the bytes that writeAll writes to `outputFd` are noted in
// dialogueScreen() as shown, and those that readSome reads from `inputFd`
// as the terminal echoed them (-1: that stream is not watched; a stream
// that is no terminal has nothing on the screen to note).
void watchDialogueStreams(int outputFd, int inputFd);

// Whether the dialogue's output is watched: it goes to the terminal, whose
// screen then shows what the record holds. Where it goes to a file or a
// pipe, whatever the screen shows (a pipe's reader writing there, say) is
// not the tool's to draw again.
bool watchesDialogueOutput();

// Where the watched input is the terminal in line mode and the tool is its
// foreground job: drops the line typed there and not yet entered, and keeps
// the lines already entered, noted in dialogueScreen() as echoed, for the
// next readSome calls of that input to return, one line a call, before the
// terminal is read again (typed_lines.h). Called as the screen is drawn
// again, which shows no line being edited: what is typed from then on is all
// that the prompt reads, and Backspace finds nothing of the prompt to erase.
void dropLineBeingTyped();

} // namespace orbel::posix
