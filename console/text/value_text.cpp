/*
 * Empties a value's kept text and fills it when a value repeats.
 */
#include "value_text.h"

#include <cstring>

namespace orbel {

void startValueText(ValueText& v)
{
    v.bits = 0;
    v.kept = false;
    v.digits = kNoDigits;
    v.length = 0;
    std::memset(v.text, 0, sizeof v.text);
}

// The caller has already set bits to this value's.
void keepValue(ValueText& v, double value)
{
    v.length = static_cast<std::size_t>(formatFixed(value, kRowDecimals, v.text) - v.text);
    v.kept = true;
}

} // namespace orbel
