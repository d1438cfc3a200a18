// The full 128-bit product of two 64-bit unsigned integers.
//
// multiply64Plain is the portable form: four 32 x 32 products and their
// carries, in standard C++ alone. multiply64 gives the same result with the
// compiler's 128-bit integer where it has one (g++ and clang, also for the
// mingw-w64 Windows build: one multiply instruction on x86-64), and is the
// plain form elsewhere. Tests check that the two agree.
#pragma once

#include <cstdint>

namespace orbel {

struct Product128 {
    std::uint64_t hi;
    std::uint64_t lo;
};

constexpr Product128 multiply64Plain(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return Product128{p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
}

constexpr Product128 multiply64(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b;
    return Product128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return multiply64Plain(a, b);
#endif
}

} // namespace orbel
