#include "engine/base/Random.h"

#include <random>

namespace engine {
namespace {

// Fixed default seed so that two runs without seedRandom draw the same numbers.
constexpr uint32_t kDefaultSeed = 5489u;

std::mt19937& generator() {
    static std::mt19937 engine(kDefaultSeed);
    return engine;
}

}  // namespace

uint32_t random32() {
    return static_cast<uint32_t>(generator()());
}

void seedRandom(uint32_t seed) {
    generator().seed(seed);
}

}  // namespace engine
