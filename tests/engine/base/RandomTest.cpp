/*
 * Checks that the engine's random source is repeatable and uniform. Seeding and drawing go through
 * free functions that share one state, so each test seeds first and does not depend on earlier
 * draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Random.h"

namespace {

std::vector<uint32_t> draw(uint32_t seed, int count) {
    engine::seedRandom(seed);
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(engine::random32());
    return values;
}

TEST(Random, SameSeedRepeatsAndOtherSeedDiffers) {
    const auto first = draw(42, 16);
    EXPECT_EQ(draw(42, 16), first);
    EXPECT_NE(draw(43, 16), first);
}

TEST(Random, LowAndHighBitsAreUniform) {
    // The game tests the two lowest bits; a 31-bit source would never set the top one.
    engine::seedRandom(7);
    int lowCounts[4] = {};
    int topBitSet = 0;
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t value = engine::random32();
        ++lowCounts[value & 3u];
        topBitSet += (value >> 31) & 1u;
    }
    // Each of the four counts should be near 10000, give or take 1000.
    for (int c : lowCounts) EXPECT_NEAR(c, kDraws / 4, kDraws / 40);
    EXPECT_NEAR(topBitSet, kDraws / 2, kDraws / 40);
}

}  // namespace
