#include "format_fixed.h"

#include "digits.h"
#include "wide_multiply.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace orbel {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

using fixed_detail::kPow10;

// ---------------------------------------------------------------------------
// Stage 1 produces the 17-digit form: value = digits * 10^exponent, with
// digits in [10^16, 10^17] (10^17 only after a carry). Both paths below
// first find Q18, the first 18 significant digits of the exact expansion
// (truncated), and round its last digit away: stage 1 looks at nothing
// beyond the 18th digit.
struct Decimal17 {
    u64 digits;
    int exponent;
};

// q18 holds exactly 18 digits.
Decimal17 roundTo17(u64 q18, int log10Value)
{
    assert(q18 >= 100000000000000000ull && q18 <= 999999999999999999ull);
    const Decimal17 v{q18 / 10 + (q18 % 10 >= 5 ? 1 : 0), log10Value - 16};
    assert(v.digits >= 10000000000000000ull && v.digits <= 100000000000000000ull);
    return v;
}

// floor(log10(2^b)) for |b| < 2136: exact there, as no multiple b*log10(2)
// in that range comes within 1e-4 of an integer.
int floorLog10Pow2(int b)
{
    return static_cast<int>((static_cast<std::int64_t>(b) * 1292913987) >> 32);
}

// --- Values from 1e-10 to 1e18: 128-bit products ---------------------------

constexpr u64 kPow5[28] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};

// floor(m * 2^e2 * 10^j) for 0 <= j <= 27, where the result is below 2^64.
// m * 5^j is below 2^116, so the product and the shift are exact.
u64 scaledFloor(u64 m, int e2, int j)
{
    assert(j >= 0 && j <= 27);
    const Product128 p = multiply64(m, kPow5[j]);
    const int t = e2 + j; // m * 10^j * 2^e2 = m * 5^j * 2^t
    if (t >= 0) {
        // The result is below 2^64: nothing is shifted out of the product.
        assert(p.hi == 0 && t < 64 && (t == 0 || (p.lo >> (64 - t)) == 0));
        return p.lo << t;
    }
    const int shift = -t;
    if (shift >= 64) {
        return p.hi >> (shift - 64);
    }
    return (p.hi << (64 - shift)) | (p.lo >> shift);
}

// --- The rest: a big number in base 10^9 -----------------------------------

constexpr u32 kBase = 1000000000u;

// A big number in base 10^9 with room for Limbs limbs, little endian.
template <int Limbs>
struct Big {
    u32 limb[Limbs];
    int size;
};

// The exact expansions need at most: m * 5^1074 < 2^53 * 5^1074, 768 digits,
// 86 limbs; m * 2^971 < 2^1024, 309 digits, 35 limbs.
constexpr int kLimbs = 96;
using ExactExpansion = Big<kLimbs>;

template <int Limbs>
constexpr Big<Limbs> bigFrom(u64 v)
{
    Big<Limbs> b{};
    b.size = 0;
    while (v != 0) {
        b.limb[b.size++] = static_cast<u32>(v % kBase);
        v /= kBase;
    }
    return b;
}

template <int Limbs>
constexpr void multiplySmall(Big<Limbs>& b, u32 factor)
{
    u64 carry = 0;
    for (int i = 0; i < b.size; ++i) {
        const u64 t = u64{b.limb[i]} * factor + carry;
        b.limb[i] = static_cast<u32>(t % kBase);
        carry = t / kBase;
    }
    while (carry != 0) {
        b.limb[b.size++] = static_cast<u32>(carry % kBase);
        carry /= kBase;
    }
}

// Multiplies b by 5^exponent, in factors of 5^13, the largest power of five
// that fits 32 bits.
template <int Limbs>
constexpr void multiplyPowerOfFive(Big<Limbs>& b, int exponent)
{
    constexpr int kStep = 13;
    u32 full = 1;
    for (int i = 0; i < kStep; ++i) {
        full *= 5;
    }
    for (; exponent >= kStep; exponent -= kStep) {
        multiplySmall(b, full);
    }
    u32 rest = 1;
    for (int i = 0; i < exponent; ++i) {
        rest *= 5;
    }
    if (rest != 1) {
        multiplySmall(b, rest);
    }
}

// 2^(8 i) for i < 122 (the largest finite double is below 2^1024, and its
// exponent e2 is at most 971) and 5^(64 i) for i < 17 (the smallest
// subnormal is 2^-1074), made when the program is compiled. The powers of
// two are close together because large values are common: each leaves a
// factor below 2^8 to multiply in at run time, and a short product.
constexpr int kTwoStep = 8;
constexpr int kFiveStep = 64;
constexpr int kPowersOfTwo = 122;    // 2^(8 * 121) covers the exponent 971
constexpr int kPowersOfFive = 17;    // 5^(64 * 16) and a factor below 5^64 cover 1074
constexpr int kPowerOfTwoLimbs = 36; // 2^968 has 292 digits, 33 limbs

struct PowerTable {
    Big<kPowerOfTwoLimbs> two[kPowersOfTwo];
    Big<kLimbs> five[kPowersOfFive];
};

constexpr PowerTable makePowerTable()
{
    PowerTable t{};
    t.two[0] = bigFrom<kPowerOfTwoLimbs>(1);
    for (int i = 1; i < kPowersOfTwo; ++i) {
        t.two[i] = t.two[i - 1];
        multiplySmall(t.two[i], 1u << kTwoStep);
    }
    t.five[0] = bigFrom<kLimbs>(1);
    for (int i = 1; i < kPowersOfFive; ++i) {
        t.five[i] = t.five[i - 1];
        multiplyPowerOfFive(t.five[i], kFiveStep);
    }
    return t;
}

constexpr PowerTable kPowers = makePowerTable();

template <int A, int B>
void multiplyBig(const Big<A>& a, const Big<B>& b, ExactExpansion& r)
{
    r.size = a.size + b.size;
    for (int i = 0; i < r.size; ++i) {
        r.limb[i] = 0;
    }
    for (int i = 0; i < a.size; ++i) {
        u64 carry = 0;
        for (int j = 0; j < b.size; ++j) {
            const u64 t = r.limb[i + j] + u64{a.limb[i]} * b.limb[j] + carry;
            r.limb[i + j] = static_cast<u32>(t % kBase);
            carry = t / kBase;
        }
        r.limb[i + b.size] = static_cast<u32>(carry);
    }
    while (r.size > 0 && r.limb[r.size - 1] == 0) {
        --r.size;
    }
}

// The 17-digit form of m * 2^e2 (m nonzero) from its exact expansion:
// m * 2^e2 as an integer when e2 >= 0, else m * 5^-e2 with the point -e2
// places from the right.
Decimal17 roundTo17Exact(u64 m, int e2)
{
    const bool scaleUp = e2 >= 0;
    const int s = scaleUp ? e2 : -e2;
    Big<8> small = bigFrom<8>(m);
    ExactExpansion exact{};
    if (scaleUp) {
        multiplySmall(small, 1u << (s % kTwoStep));
        multiplyBig(small, kPowers.two[s / kTwoStep], exact);
    } else {
        multiplyPowerOfFive(small, s % kFiveStep);
        multiplyBig(small, kPowers.five[s / kFiveStep], exact);
    }

    const int top = exact.size - 1;
    const int topDigits = decimalDigitCount(exact.limb[top]);
    const int totalDigits = top * 9 + topDigits;
    u64 q18 = exact.limb[top];
    int taken = topDigits;
    for (int i = top - 1; i >= 0 && taken < 18; --i) {
        const int need = 18 - taken < 9 ? 18 - taken : 9;
        q18 = q18 * kPow10[need] + exact.limb[i] / kPow10[9 - need];
        taken += need;
    }
    if (taken < 18) {
        q18 *= kPow10[18 - taken];
    }
    return roundTo17(q18, totalDigits - 1 - (scaleUp ? 0 : s));
}

// ---------------------------------------------------------------------------
// Stage 2 and the text: the 17-digit form digits * 10^exponent, cut to
// `decimals` places, half up.
char* writeFixed(char* out, bool negative, Decimal17 v, int decimals)
{
    if (negative) {
        *out++ = '-';
    }
    const int z = v.exponent + decimals; // value in units of 10^-decimals is digits * 10^z
    u64 head = 0;
    int zeros = 0;
    if (z >= 0) {
        head = v.digits;
        zeros = z;
    } else if (-z <= 18) {
        const int r = -z;
        head = v.digits / kPow10[r];
        if (v.digits % kPow10[r] >= 5 * kPow10[r - 1]) {
            ++head;
        }
    }
    if (head == 0) {
        zeros = 0;
    }

    char digits[20];
    const int n = decimalDigitCount(head);
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + head % 10);
        head /= 10;
    }
    const int total = n + zeros; // digits, then `zeros` zeros, then the point `decimals` from the right
    auto emit = [&](int from, int to) {
        // Positions [from, to) of the digit string.
        for (int i = from; i < to; ++i) {
            *out++ = i < n ? digits[i] : '0';
        }
    };
    if (total <= decimals) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(decimals - total));
        out += decimals - total;
        emit(0, total);
    } else {
        emit(0, total - decimals);
        if (decimals > 0) {
            *out++ = '.';
            emit(total - decimals, total);
        }
    }
    return out;
}

char* writeText(char* out, const char* text)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

} // namespace

char* formatFixedExact(double value, int decimals, char* out)
{
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > kMaxFixedDecimals) {
        decimals = kMaxFixedDecimals;
    }
    const u64 bits = std::bit_cast<u64>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const u64 fraction = bits & ((u64{1} << 52) - 1);

    if (biased == 0x7ff) {
        return writeText(out, fraction != 0 ? "nan" : negative ? "-inf"
                                                               : "inf");
    }
    if (biased == 0 && fraction == 0) {
        return writeFixed(out, false, Decimal17{0, 0}, decimals);
    }
    const u64 m = biased == 0 ? fraction : fraction | (u64{1} << 52);
    const int e2 = biased == 0 ? -1074 : biased - 1075;
    const int binaryLog = e2 + static_cast<int>(std::bit_width(m)) - 1; // floor(log2 |value|)
    const int est = floorLog10Pow2(binaryLog);                          // floor(log10 |value|) is est or est + 1

    if (est + 2 <= -decimals - 1) {
        // |value| < 10^(est + 2) <= 10^-(decimals + 1): every shown digit is 0.
        return writeFixed(out, negative, Decimal17{0, 0}, decimals);
    }
    const int j = 17 - est;
    if (j >= 0 && j <= 27) {
        u64 q = scaledFloor(m, e2, j);
        int log10Value = est;
        if (q >= kPow10[18]) {
            q /= 10; // floor(floor(x) / 10) == floor(x / 10)
            log10Value = est + 1;
        }
        return writeFixed(out, negative, roundTo17(q, log10Value), decimals);
    }
    return writeFixed(out, negative, roundTo17Exact(m, e2), decimals);
}

} // namespace orbel
