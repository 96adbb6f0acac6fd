#pragma once

#include <cstdint>

namespace engine {

// The engine's uniform 32-bit random source; seedable so that runs repeat.
uint32_t random32();
void seedRandom(uint32_t seed);

}  // namespace engine
