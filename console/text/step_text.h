// The step number's text as a trace row shows it ("%2d"), kept in two
// words and counted up from row to row.
//
// Counting up: untilCarry says how often the last digit can count up before
// it is a 9 (the distance of the last digit from '9'); until then step + 1
// is the text with one added to the last character (loOne or hiOne, the
// unit of its byte). At a 9 the carry is one of two cases. Where the
// character before the 9 is a digit below 9, it counts up and the 9 becomes
// 0: one added at the tens place and 9 taken from the last one, after which
// the last digit counts up 9 times again (countUpInWord, for the texts
// within one word, which are all steps below 10^8). Otherwise (a run of
// nines, or the blank before the 9 of a one-digit step) countUpSlowly turns
// the nines into zeros and counts up the digit before them, or makes the
// text anew where the number gains a digit.
#pragma once

#include "digits.h"
#include "integer_text.h"
#include "row_layout.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace orbel {

// The most characters a step's text takes: "-2147483648".
inline constexpr std::size_t kLongestStep = kIntegerTextCapacity;

// The room StepText's stores take: two words.
inline constexpr std::size_t kStepTextRoom = 16;
static_assert(kLongestStep <= kStepTextRoom);

// The step number's text as the row shows it ("%2d", at most 11
// characters), in two words: character i in byte i of lo (i < 8) or of hi
// (i >= 8), on every machine.
struct StepText {
    std::uint64_t lo;
    std::uint64_t hi;
    std::size_t length;
    std::int32_t step;   // the number; 0 before the first row
    int untilCarry;      // how often the last digit counts up before a carry (-1: never, for step <= 0)
    std::uint64_t loOne; // 1 in the last character where it is in lo, else 0
    std::uint64_t hiOne; // the same for hi
};

// The text of `step`, made anew.
void setStep(StepText& s, std::int32_t step);

// The text of s.step + 1 where the last digit is 9 or step <= 0 (the
// carry through a run of nines, or a number made anew).
void countUpSlowly(StepText& s);

// Counts the text in `word` (its last character at the byte whose unit is
// `one`, one above the first byte) up by one as the comment at the top
// says: the last digit alone while untilCarry > 0, the carry into a tens
// digit below 9 where untilCarry is 0. False, with nothing changed, where
// the carry runs further or untilCarry is -1 (a step of 0 or less).
inline bool countUpInWord(std::uint64_t& word, std::uint64_t one, int& untilCarry)
{
    if (untilCarry > 0) {
        word += one;
        --untilCarry;
        return true;
    }
    // The byte before the last character, at bit tensAt; its character less
    // '0', in unsigned arithmetic, is below 9 for the digits 0 to 8 alone (a
    // blank wraps to a large number).
    const int tensAt = std::countr_zero(one) - 8;
    if (untilCarry == 0 && tensAt >= 0 && ((word >> tensAt) & 0xFF) - '0' < 9u) {
        word += (std::uint64_t{1} << tensAt) - 9 * one;
        untilCarry = 9;
        return true;
    }
    return false;
}

// The text of s.step + 1 (precondition: s.step is not the largest 32-bit
// number).
inline void countUp(StepText& s)
{
    if (s.loOne != 0) {
        if (countUpInWord(s.lo, s.loOne, s.untilCarry)) {
            ++s.step;
            return;
        }
    } else if (s.untilCarry > 0) {
        // Ten or eleven characters, the last in hi: the last digit alone.
        s.hi += s.hiOne;
        --s.untilCarry;
        ++s.step;
        return;
    }
    countUpSlowly(s);
}

// Whether `step` follows the step of s (both positive; their difference is
// taken in unsigned arithmetic, which cannot overflow): the one place that
// decides whether a step's text is counted up or made anew.
inline bool followsStep(const StepText& s, std::int32_t step)
{
    return s.step > 0 && step > 0 && static_cast<std::uint32_t>(step) - static_cast<std::uint32_t>(s.step) == 1u;
}

// The text of `step`: kept where it is the one held (a writer may hold the
// step of the row it writes next), counted up where it follows it, made
// anew otherwise.
inline void moveStepTo(StepText& s, std::int32_t step)
{
    if (s.step == step && step != 0) {
        return;
    }
    if (followsStep(s, step)) {
        countUp(s);
    } else {
        setStep(s, step);
    }
}

// Writes the step's text at out (kStepTextRoom bytes are written) and
// returns its end.
inline char* putStep(const StepText& s, char* out)
{
    storeWord(s.lo, out);
    storeWord(s.hi, out + 8);
    return out + s.length;
}

} // namespace orbel
