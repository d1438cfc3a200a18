/*
 * Checks two routines that multiply 64-bit numbers into a 128-bit product, held as the halves hi
 * and lo. Fixed products come first, since comparing the routines with each other cannot show a
 * mistake they share; edge values and random numbers follow.
 */
#include "wide_multiply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using orbel::multiply64;
using orbel::multiply64Plain;
using orbel::Product128;

constexpr std::uint64_t kMax = ~std::uint64_t{0};

// Products whose halves are known: carries out of every 32-bit part.
TEST(WideMultiply, KnownProducts)
{
    struct Case {
        std::uint64_t a, b;
        Product128 product;
    };
    // Each product is {hi, lo}. In the last row it is 10^8 * 2^80 - 10^8 * 2^27, so the
    // subtraction borrows and hi is 10^8 * 2^16 - 1.
    const Case cases[] = {
        {0, kMax, {0, 0}},
        {1, kMax, {0, kMax}},
        {kMax, kMax, {kMax - 1, 1}}, // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {std::uint64_t{1} << 63, 2, {1, 0}},
        {0xffffffffu, 0xffffffffu, {0, 0xfffffffe00000001u}},
        {0x100000000u, 0x100000000u, {1, 0}},
        {(std::uint64_t{1} << 53) - 1, 100000000ull << 27, {0x5f5e0ffffffu, 0xffd050f800000000u}},
    };
    for (const Case& c : cases) {
        for (const Product128 p : {multiply64(c.a, c.b), multiply64Plain(c.a, c.b)}) {
            EXPECT_EQ(p.hi, c.product.hi) << std::hex << c.a << " * " << c.b;
            EXPECT_EQ(p.lo, c.product.lo) << std::hex << c.a << " * " << c.b;
        }
    }
}

// The compiler's 128-bit form, where there is one, and the plain form agree.
TEST(WideMultiply, PlainTwinAgrees)
{
    // The fixed seed makes a failure repeat.
    std::mt19937_64 random(3);
    std::vector<std::uint64_t> edges = {0, 1, 2, 0xffffffffu, 0x100000000u, kMax, kMax - 1, std::uint64_t{1} << 63};
    for (int i = 0; i < 200000; ++i) {
        // Rounds 0 to 63 pair each of the 8 edges with each: i = 17 gives edges[1] and edges[2].
        // More edges need a higher limit than 64.
        const std::uint64_t a = i < 64 ? edges[static_cast<std::size_t>(i) % edges.size()] : random();
        // The shift, 0 to 63, varies the length of b.
        const std::uint64_t b = i < 64 ? edges[static_cast<std::size_t>(i / 8) % edges.size()] : random() >> (i % 64);
        const Product128 fast = multiply64(a, b);
        const Product128 plain = multiply64Plain(a, b);
        ASSERT_EQ(fast.hi, plain.hi) << std::hex << a << " * " << b;
        ASSERT_EQ(fast.lo, plain.lo) << std::hex << a << " * " << b;
    }
}

} // namespace
