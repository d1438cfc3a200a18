#include "decimal.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace orbel {

namespace {

// Magnitudes: digit strings, most significant first, no leading zeros.

std::string trimmed(std::string digits)
{
    // A string of zeros alone becomes "", the one form of zero that the emptiness tests below rely
    // on.
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

int compareMagnitudes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a < b ? -1 : a > b ? 1
                              : 0;
}

std::string addMagnitudes(const std::string& a, const std::string& b)
{
    std::string sum;
    int carry = 0;
    // The last carry gets a step of its own: 95 + 7 makes 2, 0 and 1, which the reversal turns
    // into "102".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return trimmed(sum);
}

// a - b, where a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b)
{
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // d lies between -10 and 9, so adding 10 before the remainder keeps the digit from 0 to 9;
        // 0 - 1 - 9 = -10 gives the digit 0 and a borrow.
        int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        difference += static_cast<char>('0' + (d + 10) % 10);
    }
    assert(borrow == 0);
    std::reverse(difference.begin(), difference.end());
    return trimmed(difference);
}

std::string multiplyMagnitudes(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) {
        return std::string();
    }
    std::string product(a.size() + b.size(), '0');
    for (std::size_t i = a.size(); i-- > 0;) {
        int carry = 0;
        for (std::size_t j = b.size(); j-- > 0;) {
            // At most 9 + 81 + 9 = 99, so the carry stays a single digit.
            const int d = (product[i + j + 1] - '0') + (a[i] - '0') * (b[j] - '0') + carry;
            product[i + j + 1] = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        // Rows done before this one wrote only to the right of position i, so it still holds '0'
        // and adding the carry leaves a digit.
        product[i] = static_cast<char>(product[i] + carry);
    }
    return trimmed(product);
}

// a's digits at scale `scale` (>= a.scale).
std::string atScale(const Decimal& a, int scale)
{
    // Zero stays "" instead of becoming a run of zeros; 0.36 at scale 4 turns "36" into "3600".
    return a.digits.empty() ? a.digits : a.digits + std::string(static_cast<std::size_t>(scale - a.scale), '0');
}

Decimal make(bool negative, std::string digits, int scale)
{
    Decimal d{negative, std::move(digits), scale};
    if (d.digits.empty()) {
        d.negative = false;
    }
    return d;
}

} // namespace

DecimalRead readDecimal(const char* text, std::size_t size, bool exponent)
{
    DecimalRead r{DecimalForm::notANumber, Decimal{false, std::string(), 0}, 0, false};
    std::size_t i = 0;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    int places = 0;
    bool separated = false;
    bool anyDigit = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (digits.empty() && c == '0' && !separated) {
                continue; // a leading zero of the whole part
            }
            if (digits.size() > 2 * static_cast<std::size_t>(kMaxDecimalDigits)) {
                r.form = DecimalForm::tooManyDigits; // read on only to tell a number from a word
            } else {
                digits += c;
            }
            places += separated ? 1 : 0;
        } else if ((c == '.' || c == ',') && !separated) {
            separated = true;
            r.comma = c == ',';
        } else {
            break;
        }
    }
    long shift = 0; // the exponent
    if (i < size && exponent && anyDigit && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool down = false;
        if (j < size && (text[j] == '+' || text[j] == '-')) {
            down = text[j] == '-';
            ++j;
        }
        const std::size_t first = j;
        for (; j < size && text[j] >= '0' && text[j] <= '9'; ++j) {
            shift = shift < 100000 ? shift * 10 + (text[j] - '0') : shift;
        }
        if (j == first) {
            return DecimalRead{DecimalForm::notANumber, r.value, 0, false};
        }
        shift = down ? -shift : shift;
        i = j;
    }
    if (i != size || !anyDigit) {
        return DecimalRead{DecimalForm::notANumber, r.value, 0, false};
    }
    if (r.form == DecimalForm::tooManyDigits) {
        return r;
    }
    // The exponent moves the point: decimals = places - shift, never below 0.
    long decimals = static_cast<long>(places) - shift;
    if (decimals < 0) {
        digits.append(static_cast<std::size_t>(-decimals), '0');
        decimals = 0;
    }
    const long whole = static_cast<long>(trimmed(digits).size()) - decimals;
    if (decimals > kMaxDecimalDigits || whole > kMaxDecimalDigits) {
        r.form = DecimalForm::tooManyDigits;
        return r;
    }
    r.form = DecimalForm::number;
    r.value = make(negative, trimmed(digits), static_cast<int>(decimals));
    r.decimals = static_cast<int>(decimals);
    return r;
}

Decimal dyadicDecimal(std::int64_t x, int length)
{
    assert(length >= 0);
    // x / 2^length = x * 5^length / 10^length.
    std::string magnitude = std::to_string(x < 0 ? -x : x);
    // For 27 and length 6 this makes 27 x 15625 = 421875, at scale 6: 0.421875.
    for (int i = 0; i < length; ++i) {
        magnitude = multiplyMagnitudes(magnitude, "5");
    }
    return make(x < 0, trimmed(magnitude), length);
}

Decimal add(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.scale, b.scale);
    const std::string ma = atScale(a, scale);
    const std::string mb = atScale(b, scale);
    if (a.negative == b.negative) {
        return make(a.negative, addMagnitudes(ma, mb), scale);
    }
    // With opposite signs the smaller magnitude is taken from the larger, as subtractMagnitudes
    // requires, and the larger one gives the sign.
    const int c = compareMagnitudes(ma, mb);
    if (c == 0) {
        return make(false, std::string(), scale);
    }
    return c > 0 ? make(a.negative, subtractMagnitudes(ma, mb), scale)
                 : make(b.negative, subtractMagnitudes(mb, ma), scale);
}

Decimal subtract(const Decimal& a, const Decimal& b)
{
    return add(a, make(!b.negative, b.digits, b.scale));
}

Decimal multiply(const Decimal& a, const Decimal& b)
{
    // The scales add up: 0.6 x 0.24 is 6 x 24 = 144 at scale 3, or 0.144.
    return make(a.negative != b.negative, multiplyMagnitudes(a.digits, b.digits), a.scale + b.scale);
}

int compare(const Decimal& a, const Decimal& b)
{
    const Decimal d = subtract(a, b);
    return d.digits.empty() ? 0 : d.negative ? -1
                                             : 1;
}

Decimal roundTo(const Decimal& a, int decimals)
{
    if (a.scale <= decimals) {
        return make(a.negative, a.digits, a.scale);
    }
    const std::size_t cut = static_cast<std::size_t>(a.scale - decimals);
    std::string digits = a.digits;
    // Leaves at least one digit before the cut: 0.004 at 2 places has the digits "4" and a cut of
    // 1, and is padded to "04".
    if (digits.size() < cut + 1) {
        digits = std::string(cut + 1 - digits.size(), '0') + digits;
    }
    // The first dropped digit decides alone, and the sign plays no part, which sends halves away
    // from zero: 0.365 at 2 places keeps "36" and becomes "37".
    const bool up = digits[digits.size() - cut] >= '5';
    std::string kept = trimmed(digits.substr(0, digits.size() - cut));
    if (up) {
        kept = addMagnitudes(kept, "1");
    }
    return make(a.negative, kept, decimals);
}

int unitsApart(const Decimal& a, const Decimal& b, int decimals)
{
    const Decimal d = subtract(a, b);
    assert(d.scale <= decimals);
    const std::string units = atScale(make(false, d.digits, d.scale), decimals);
    if (units.empty()) {
        return 0;
    }
    // Without leading zeros, one unit can only be spelled "1".
    return units == "1" ? 1 : 2;
}

std::string decimalText(const Decimal& a, int decimals)
{
    const Decimal r = roundTo(a, decimals);
    std::string digits = atScale(r, decimals);
    // Keeps a digit before the point: 0.05 at 2 places has the digits "5", padded to "005" and
    // written "0.05".
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits = std::string(static_cast<std::size_t>(decimals) + 1 - digits.size(), '0') + digits;
    }
    std::string text = r.negative ? "-" : "";
    text += digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        text += '.';
        text += digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    }
    return text;
}

std::string exactDecimalText(const Decimal& a)
{
    std::string text = decimalText(a, a.scale);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

} // namespace orbel
