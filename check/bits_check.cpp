#include "bits_check.h"

#include "table_lines.h"

#include <string>

namespace orbel {

namespace {

constexpr std::int64_t kShownSymbols = 64;

// orbel's symbols of a short result, for the messages.
std::string orbelSymbols(const BitsCheck& b, std::int64_t count)
{
    CodeInterval interval{0.0, 1.0};
    std::string s;
    for (std::int64_t i = 0; i < count; ++i) {
        s += static_cast<char>('0' + decodeStep(b.model, b.F, interval));
    }
    return s;
}

} // namespace

BitsCheck startBitsCheck(const TableCheck& check, const std::uint64_t* written, std::int64_t writtenLength)
{
    return BitsCheck{check.model, check.F, CodeInterval{0.0, 1.0}, check.answers.resultLength, written,
                     writtenLength, 0, 0, 0, 0, 0};
}

void addBits(BitsCheck& b, const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size && b.badAt == 0; ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            continue;
        }
        if (c != '0' && c != '1') {
            b.badAt = b.count + 1;
            b.bad = c;
            return;
        }
        b.count += 1;
        const int bit = c - '0';
        if (b.count <= b.resultLength) {
            const int symbol = decodeStep(b.model, b.F, b.interval);
            if (b.orbelDiffers == 0 && symbol != bit) {
                b.orbelDiffers = b.count;
            }
        }
        if (b.count <= b.writtenLength && b.writtenDiffers == 0 && stepSymbol(b.written, b.count) != bit) {
            b.writtenDiffers = b.count;
        }
    }
}

RowVerdict bitsVerdict(const BitsCheck& b)
{
    const bool isOrbels = b.count == b.resultLength && b.orbelDiffers == 0;
    if (isOrbels) {
        return RowVerdict{Verdict::right, "", ""};
    }
    const bool shortResult = b.resultLength <= kShownSymbols;
    const std::string orbels = shortResult ? "orbel's " + orbelSymbols(b, b.resultLength) : "orbel's symbols";
    const bool isWritten = b.writtenLength >= 0 && b.count == b.writtenLength && b.writtenDiffers == 0;
    if (isWritten) {
        return RowVerdict{Verdict::followsThrough, "",
                          "follows through: they are your rows' symbols (" +
                              (shortResult ? "orbel decodes " + orbelSymbols(b, b.resultLength)
                                           : "orbel's differ from symbol " + std::to_string(b.orbelDiffers)) +
                              ")"};
    }
    if (b.resultLength == 0) {
        return RowVerdict{Verdict::mistake, "the bits", "orbel decodes no symbol (the result length is 0)"};
    }
    const std::int64_t at = b.orbelDiffers != 0 ? b.orbelDiffers
                                                : (b.count < b.resultLength ? b.count : b.resultLength) + 1;
    std::string why = "they differ from " + orbels + " at symbol " + std::to_string(at);
    if (b.count != b.resultLength) {
        why += " (" + std::to_string(b.count) + " written, " + std::to_string(b.resultLength) + " decoded)";
    }
    return RowVerdict{Verdict::mistake, "the bits", why};
}

} // namespace orbel
