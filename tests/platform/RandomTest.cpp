// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace zindara {
namespace {

// Leaves the shared generator as the test main set it.
class RandomTest : public ::testing::Test {
  protected:
    // The tests' clocks are locals of the test body and are gone by now, so the generator must let
    // go of the pointer before it is used again.
    void TearDown() override {
        setRandomClock(nullptr);
        gameSrand(1);
    }
};

TEST_F(RandomTest, ClassicSequenceForKnownSeeds) {
    struct Case {
        unsigned seed;
        std::vector<int> values;
    };
    // The first value for seed 1 by hand: 1 * 214013 + 2531011 = 2745024, and its upper bits,
    // 2745024 >> 16, give 41.
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724}},
        {0, {38, 7719, 21238, 2437}},
        {12345, {7584, 19164, 25795, 22125}},
        {0xFFFFFFFFu, {35, 29739, 3374}},  // the state wraps
    };
    for (const Case& c : cases) {
        gameSrand(c.seed);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(gameRand(), c.values[i]) << "seed " << c.seed << " value " << i;
        }
    }
}

TEST_F(RandomTest, RangeIsLoToHiMinusOne) {
    VirtualClock clock(123456);
    setRandomClock(&clock);
    gameSrand(7);
    struct Range {
        int lo, hi;
    };
    // The last range is wider than the 32768 values of gameRand, so there only the bounds can be
    // checked, not that every value comes up.
    const Range ranges[] = {{0, 2}, {0, 7}, {-5, 5}, {100, 356}, {0, 32767}, {-40000, 40000}};
    for (const Range& r : ranges) {
        std::vector<int> seen(static_cast<std::size_t>(r.hi - r.lo), 0);
        for (int i = 0; i < 20000; ++i) {
            // Steps of 0, 1 and 2 in turn, so the clock sometimes stands still between two calls.
            clock.advance(static_cast<std::uint32_t>(i % 3));
            const int v = randomRange(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LT(v, r.hi);
            ++seen[static_cast<std::size_t>(v - r.lo)];
        }
        if (r.hi - r.lo <= 7) {
            for (const int count : seen) {
                EXPECT_GT(count, 0) << "every value of [" << r.lo << ", " << r.hi << ") comes up";
            }
        }
    }
}

TEST_F(RandomTest, EmptyAndInvertedRangesGiveLo) {
    VirtualClock clock(99);
    setRandomClock(&clock);
    // {0, 1} is not empty, but lo is its one value.
    const std::pair<int, int> ranges[] = {{5, 5}, {0, 0}, {9, 3}, {-1, -8}, {0, 1}};
    for (const auto& [lo, hi] : ranges) {
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(randomRange(lo, hi), lo) << lo << ", " << hi;
        }
    }
}

// The reseeding's product rand() x 1000000 overflows 32 bits for most values of rand(); it
// wraps like the original's signed arithmetic, then divides rounding toward zero.
TEST_F(RandomTest, ReseedWrapsLikeSigned32BitArithmetic) {
    VirtualClock clock(5000);
    setRandomClock(&clock);
    for (const unsigned seed : {1u, 2u, 77u, 4000000000u}) {
        gameSrand(seed);
        // A second model of the generator, kept in step with the real one across the 50 calls.
        std::uint32_t state = seed;
        auto next = [&state] {
            state = state * 214013u + 2531011u;
            return static_cast<std::int64_t>((state >> 16) & 0x7FFF);
        };
        for (int i = 0; i < 50; ++i) {
            // Each call takes two values: the first makes the new seed, the second the result.
            const std::int64_t r = next();
            // For r = 3000 the product 3000000000 becomes -1294967296, and the division below
            // gives -39520.
            std::int64_t product = (r * 1000000) % 4294967296LL;
            if (product >= 2147483648LL) {
                product -= 4294967296LL;
            }
            // The clock is not advanced, so its part stays 5000. A negative sum wraps into the
            // unsigned state.
            state = static_cast<std::uint32_t>(5000 + product / 32767 + 1);
            std::int64_t expected = 10 + next() * (1000 - 10) / 32767;
            // The largest value, 32767, gives exactly 1000, which lies outside the range and falls
            // back to lo.
            if (expected < 10 || expected >= 1000) {
                expected = 10;
            }
            ASSERT_EQ(randomRange(10, 1000), expected) << "seed " << seed << " call " << i;
        }
    }
}

TEST_F(RandomTest, SameClockAndSeedRepeatTheRun) {
    VirtualClock clock(42);
    setRandomClock(&clock);
    auto run = [&] {
        // Seeding inside the run makes both runs start from the same state.
        gameSrand(3);
        std::vector<int> v;
        for (int i = 0; i < 30; ++i) {
            v.push_back(randomRange(0, 64));
        }
        return v;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace zindara
