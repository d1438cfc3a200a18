/*
 * Builds a step number's text from scratch and carries it through runs of nines, the slow paths
 * behind the inline countUp. Both leave the words, length and untilCarry in agreement, as the next
 * count relies on them.
 */
#include "step_text.h"

#include "integer_text.h"

#include <cstring>

namespace orbel {

void setStep(StepText& s, std::int32_t step)
{
    char text[kStepTextRoom] = {};
    char digits[kIntegerTextCapacity];
    const std::size_t n = formatInteger(step, digits);
    std::size_t at = 0;
    for (; at + n < kStepMinWidth; ++at) {
        text[at] = ' ';
    }
    std::memcpy(text + at, digits, n);
    s.length = at + n;
    s.lo = loadWord(text);
    s.hi = loadWord(text + 8);
    s.step = step;
    const std::size_t last = s.length - 1;
    // For 17 this is 2, the counts left until 19; -1 sends each count from 0 or below back through
    // setStep.
    s.untilCarry = step > 0 ? '9' - text[last] : -1;
    s.loOne = last < 8 ? std::uint64_t{1} << (8 * last) : 0;
    s.hiOne = last >= 8 ? std::uint64_t{1} << (8 * (last - 8)) : 0;
}

void countUpSlowly(StepText& s)
{
    if (s.untilCarry == 0) {
        // The last digit is 9: the carry runs through the nines before it.
        char text[kStepTextRoom];
        storeWord(s.lo, text);
        storeWord(s.hi, text + 8);
        std::size_t i = s.length;
        while (i > 0 && text[i - 1] == '9') {
            text[--i] = '0';
        }
        // 1299 becomes 1300 at the same length, so loOne and hiOne stay valid; 99 (i is 0) and a
        // blank before 9 fall through with s unchanged.
        if (i > 0 && text[i - 1] != ' ') {
            ++text[i - 1];
            s.lo = loadWord(text);
            s.hi = loadWord(text + 8);
            ++s.step;
            s.untilCarry = 9;
            return;
        }
    }
    // One digit longer (all nines), or a step of 0 or less.
    setStep(s, s.step + 1);
}

} // namespace orbel
