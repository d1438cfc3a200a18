#include "picture.h"

#include "format_fixed.h"
#include "integer_text.h"

#include <cstdio>

namespace orbel {

namespace {

std::string figure(double value)
{
    char text[kFixedTextCapacity];
    return std::string(text, formatFixed(value, 8, text));
}

std::string integer(std::int32_t value)
{
    char text[kIntegerTextCapacity];
    return std::string(text, formatInteger(value, text));
}

// A coordinate of the picture, to a hundredth of a unit (the C locale's
// point; nothing else in the program changes the locale).
std::string at(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

void put(Output& out, const std::string& text)
{
    writeOutput(out, text.data(), text.size());
}

void putText(Output& out, double x, double y, const std::string& text, const char* anchor = "start")
{
    put(out, "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" text-anchor=\"" + anchor + "\">" + text + "</text>\n");
}

// The position on a bar of `value`, a fraction of the interval before the
// step, kept within the bar.
double barPosition(const PictureStep& s, double value)
{
    double f = (value - s.lowBefore) / s.widthBefore;
    if (!(f >= 0.0)) {
        f = 0.0;
    } else if (f > 1.0) {
        f = 1.0;
    }
    return kBarLeft + f * kBarLength;
}

} // namespace

double fractionPosition(const PictureStep& s, double F)
{
    return barPosition(s, F);
}

void writePicture(Output& out, const PictureTitle& title, const std::vector<PictureStep>& steps)
{
    const int height = kFirstBarTop + static_cast<int>(steps.size()) * kBarPitch;
    put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                 integer(kPictureWidth) + "\" height=\"" + integer(height) + "\" viewBox=\"0 0 " +
                 integer(kPictureWidth) + " " + integer(height) +
                 "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" font-size=\"12\">\n");
    const std::string about = "the intervals of a message of " + integer(title.messageLength) +
                              (title.messageLength == 1 ? " symbol" : " symbols") + " under p(0) = " + title.p0Text;
    put(out, "<title>orbel-encode: " + about + "</title>\n");
    // The hatching of the part a step takes: black lines on white, which
    // print as they show.
    put(out, "<defs><pattern id=\"taken\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
             "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"white\"/>"
             "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"black\" stroke-width=\"2\"/></pattern></defs>\n");
    put(out, "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    putText(out, kBarLeft, 24, "The " + about.substr(4) + ".");
    const double F = title.hasCode ? codeFraction(title.code.x, title.code.length) : 0.0;
    if (title.hasCode) {
        putText(out, kBarLeft, 44,
                "F = " + integer(title.code.x) + "/2^" + integer(title.code.length) + " = " + figure(F) +
                    " (x = " + integer(title.code.x) + ", x length = " + integer(title.code.length) +
                    ", the shortest code), marked F under each bar.");
    } else {
        putText(out, kBarLeft, 44, "No code that orbel can be given names the message: F is not marked.");
    }
    putText(out, kBarLeft, 62, "Hatched: the part each step takes. Each bar is the interval before its step.");
    if (!title.rangeNote.empty()) {
        putText(out, kBarLeft, 80, title.rangeNote);
    }
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const PictureStep& s = steps[j];
        const double top = kFirstBarTop + static_cast<double>(j) * kBarPitch;
        const double split = barPosition(s, s.boundary);
        const std::string symbol = integer(s.step.symbol);
        putText(out, kBarLeft, top - 8,
                "Step " + integer(s.step.step) + ", symbol " + symbol + ". Before it: low " + figure(s.lowBefore) +
                    ", width " + figure(s.widthBefore) + " (the bar's full length).");
        // The two parts, the taken one hatched.
        const bool zero = s.step.symbol == 0;
        put(out, "<rect x=\"" + at(kBarLeft) + "\" y=\"" + at(top) + "\" width=\"" + at(split - kBarLeft) +
                     "\" height=\"" + integer(kBarHeight) + "\" fill=\"" + (zero ? "url(#taken)" : "white") +
                     "\" stroke=\"black\"/>\n");
        put(out, "<rect x=\"" + at(split) + "\" y=\"" + at(top) + "\" width=\"" +
                     at(kBarLeft + kBarLength - split) + "\" height=\"" + integer(kBarHeight) + "\" fill=\"" +
                     (zero ? "white" : "url(#taken)") + "\" stroke=\"black\"/>\n");
        // Each part's symbol, where it has room, on a white ground that
        // keeps it legible on the hatching.
        const double parts[2][2] = {{kBarLeft, split}, {split, kBarLeft + kBarLength}};
        for (int part = 0; part < 2; ++part) {
            const double middle = (parts[part][0] + parts[part][1]) / 2;
            const bool taken = part == s.step.symbol;
            const double room = parts[part][1] - parts[part][0];
            const std::string label = integer(part) + (taken ? " taken" : "");
            if (room >= (taken ? 56.0 : 16.0)) {
                const double labelWidth = taken ? 48.0 : 10.0;
                put(out, "<rect x=\"" + at(middle - labelWidth / 2) + "\" y=\"" + at(top + 5) + "\" width=\"" +
                             at(labelWidth) + "\" height=\"14\" fill=\"white\"/>\n");
                putText(out, middle, top + 16, label, "middle");
            } else if (taken) {
                // Too thin for its label, or for its hatching to show: said
                // beside the bar, on the side of the part.
                putText(out, part == 0 ? kBarLeft - 4 : kBarLeft + kBarLength + 4, top + 16,
                        part == 0 ? "0 taken" : "1 taken", part == 0 ? "end" : "start");
            }
        }
        // The boundary, and its figure below the bar.
        put(out, "<line x1=\"" + at(split) + "\" y1=\"" + at(top - 4) + "\" x2=\"" + at(split) + "\" y2=\"" +
                     at(top + kBarHeight + 4) + "\" stroke=\"black\" stroke-width=\"3\"/>\n");
        // Its figure, kept within the page where the boundary is near an end.
        const double labelMiddle = split < kBarLeft + 70 ? kBarLeft + 70 : split > kBarLeft + kBarLength - 70
                                                                             ? kBarLeft + kBarLength - 70
                                                                             : split;
        putText(out, labelMiddle, top + kBarHeight + 28, "boundary " + figure(s.boundary), "middle");
        if (title.hasCode) {
            const double x = fractionPosition(s, F);
            put(out, "<line x1=\"" + at(x) + "\" y1=\"" + at(top) + "\" x2=\"" + at(x) + "\" y2=\"" +
                         at(top + kBarHeight) + "\" stroke=\"black\" stroke-width=\"1\" stroke-dasharray=\"3 2\"/>\n");
            // A mark pointing up at F, from just below the bar.
            put(out, "<path d=\"M " + at(x) + " " + at(top + kBarHeight + 2) + " l -5 8 h 10 z\" fill=\"black\"/>\n");
            putText(out, x + 7, top + kBarHeight + 11, "F");
        }
        putText(out, kBarLeft, top + kBarHeight + 44,
                "After the step: low " + figure(s.step.low) + ", width " + figure(s.step.width) + ".");
    }
    put(out, "</svg>\n");
}

} // namespace orbel
