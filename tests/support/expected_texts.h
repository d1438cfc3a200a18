// The texts the tool prints that the tests look for, stated once: after a
// deliberate change of one of them, change it here (and record the
// transcripts afresh with scripts/record-transcripts).
#pragma once

#include <string>

namespace expected_text {

// The dialogue's first line, without its line end.
inline const std::string kBanner = "Orbel 1.0 - binary arithmetic decoder";
// The four prompts, in the order they are asked.
inline const std::string kPromptX = "Input x (dec): ";
inline const std::string kPromptXLength = "Input x length (dec): ";
inline const std::string kPromptResultLength = "Input result length (dec): ";
inline const std::string kPromptP0 = "Input p(0): ";
// The start of the result line, before the count.
inline const std::string kResultLength = "Result: Length: ";

} // namespace expected_text
