// The start-up notice: a disclaimer and a worked example of one dialogue,
// in Russian, shown once in a modal message box before the dialogue begins.
#pragma once

namespace orbel {

// The notice's 24 lines as Windows-1251 bytes, separated by single line
// feeds (23 in all, none after the last line), ending in a zero byte. Apart
// from the line feeds it holds only printable ASCII and Cyrillic letters.
extern const char* const kNoticeText;

inline constexpr char kNoticeCaption[] = "Orbel";

// Shows the notice as an information notice in one modal box with no owner
// window (showNoticeBox) and returns when the user has dismissed it. It is
// never printed to the console.
void showNotice();

} // namespace orbel
