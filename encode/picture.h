// The picture of an exercise's intervals, as an SVG document for a handout:
// one bar per step, each the interval before the step drawn at the same
// length whatever its width (so that a width of 10^-6 is still seen), with
// the scale written beside it; the bar split at the boundary into the parts
// of symbol 0 (left) and symbol 1 (right), the part the step takes hatched
// and labelled "taken", the boundary drawn and its figure written, and the
// code fraction F marked where a code names the message. Nothing is told by
// colour alone: the picture is black on white, and every figure is written
// out (eight decimals, as the trace rows give them).
#pragma once

#include "exercise.h"

#include "output.h"
#include "decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbel {

// What one bar shows: the step, and the interval before it with the
// boundary it was split at.
struct PictureStep {
    DecodeStep step;
    double lowBefore;
    double widthBefore;
    double boundary;
};

// The bars' geometry, in the picture's units (pixels at 96 per inch): the
// tests find the bars by it.
inline constexpr int kPictureWidth = 780;
inline constexpr int kBarLeft = 64;
inline constexpr int kBarLength = 600;
inline constexpr int kBarHeight = 24;
inline constexpr int kFirstBarTop = 112; // the top of the first bar drawn
inline constexpr int kBarPitch = 100;    // from one bar's top to the next's

// The most steps one picture shows: its height stays below 32,768, the
// largest that common renderers (librsvg) draw.
inline constexpr std::int32_t kMostPictureSteps = 300;
static_assert(kFirstBarTop + kMostPictureSteps * kBarPitch < 32768);

// What the picture says of the exercise.
struct PictureTitle {
    std::string p0Text;          // p(0) as it was written
    std::int32_t messageLength;
    bool hasCode;                // F is marked
    Code code;
    std::string rangeNote;       // a line on the steps drawn, where not all of them are (or empty)
};

// Where F lies on the bar of `s`, in the picture's units from the page's
// left edge (the bar's ends where it lies outside the interval).
double fractionPosition(const PictureStep& s, double F);

// Writes the SVG document of the bars of `steps` (in step order, at least
// one) into `out`.
void writePicture(Output& out, const PictureTitle& title, const std::vector<PictureStep>& steps);

} // namespace orbel
