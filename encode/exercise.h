// An exercise for orbel made from a message: the encoder's pass over the
// message's symbols, by the decoder's own arithmetic (encodeStep), and the
// codes that orbel decodes to the message.
//
// Which code fractions decode to a message follows from the rule alone: at
// each step the decoder takes symbol 0 where F <= boundary and symbol 1
// where F > boundary, and as long as it has taken the message's symbols its
// interval, and so each boundary, is the encoder's. So F decodes to the
// message exactly when it lies above every boundary of a step of symbol 1
// and at or below every boundary of a step of symbol 0: in one interval
// (above, atMost] of doubles, with nothing rounded in between. A code is a
// value x (0 to 2^31 - 1, a signed 32-bit number as orbel reads it) with a
// length in bits, whose fraction codeFraction(x, length) lies in there.
//
// Pure procedures over plain values, as the decoder: no input, output or
// heap, constant memory whatever the message's length.
#pragma once

#include "decode_runs.h"
#include "decoder.h"

#include <cstdint>

namespace orbel {

// The code fractions F that decode to the symbols so far: above < F <=
// atMost. Empty where no double lies in between.
struct CodeBounds {
    double above;
    double atMost;
};

// A code value and its length in bits, as orbel's first two prompts take
// them: x from 0 below 2^length (and 2^31), so that F lies in [0, 1).
struct Code {
    std::int32_t x;
    std::int32_t length;
};

// The longest length tried: codeFraction gives every fraction x * 2^-length
// of a positive x at lengths up to this (past 1074 + 31 they are all zero).
inline constexpr std::int32_t kLongestCodeLength = 1105;

// Every fraction decodes to no symbol at all.
CodeBounds everyFraction();

// The bounds after a step that took `symbol` (0 or 1) at `boundary`, the
// value encodeStep returned for it.
void narrowBounds(CodeBounds& bounds, int symbol, double boundary);

// Whether no F decodes to the symbols.
bool isEmpty(const CodeBounds& bounds);

// Whether codeFraction(code.x, code.length) lies within the bounds.
bool decodesWithin(const Code& code, const CodeBounds& bounds);

// The code of fewest bits, from `fromLength` (0 or more) up to
// kLongestCodeLength, and of these the smallest x, whose fraction lies
// within the bounds; false where none has an x below 2^31 and 2^length.
bool shortestCode(const CodeBounds& bounds, std::int32_t fromLength, Code& code);

// The code a textbook gives for the interval at the end of a message:
// k = ceil(I) + 1 bits, with I = -log2(width) the information content, and
// x = ceil(low * 2^k), the lower end rounded up to k bits. False where the
// width is not positive and finite, low is below zero, or x does not fit
// below 2^31. (Whether the code decodes to the message under the doubles is
// for decodesWithin, or the decoder, to say.)
bool textbookCode(const CodeInterval& interval, Code& code);

// The encoder's pass, one symbol at a time, with what it learns on the way.
struct Encoding {
    SourceModel model;
    CodeInterval interval;
    CodeBounds bounds;
    double boundary;        // the boundary of the last step (encodeStep's)
    std::int32_t steps;     // symbols taken so far
    std::int32_t settledAt; // the first step whose width is that of the step before (0: none so far)
    std::int32_t emptyAt;   // the first step after which no F decodes the symbols (0: none so far)
    // The shortest code of the first codedSteps symbols, the longest leading
    // part of the message so far that has one; coded is false where not
    // even the first symbol has one. (A width that stops changing is no end
    // of it: the boundaries may still tell the symbols apart.)
    bool coded;
    Code code;
    double codeF; // codeFraction of code
    std::int32_t codedSteps;
};

// Starts a pass under the model of p0.
Encoding startEncoding(double p0);

// Takes the next symbol (0 or 1) and returns its step, as the decoder hands
// it over. Precondition: fewer than 2^31 - 1 steps were taken.
DecodeStep encodeNext(Encoding& encoding, int symbol);

// Takes the next `count` symbols (1 to kStepBatchCapacity) of `symbols`, bit
// i the i-th, as encodeNext takes them one by one, and records their steps
// in `batch` and their boundaries in boundaries[i]. Precondition: the steps
// do not pass 2^31 - 1.
void encodeBatch(Encoding& encoding, std::uint64_t symbols, int count, StepBatch& batch,
                 double boundaries[kStepBatchCapacity]);

} // namespace orbel
