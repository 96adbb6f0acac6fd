#pragma once

#include <optional>
#include <string>

#include "engine/base/Types.h"

namespace engine::fx {

// A value and the spread each new particle draws around it.
struct Varied {
    float value = 0;
    float variance = 0;
};

// An emitter as a property list describes it.
struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1;  // -1: emits for ever
    float emissionRate = 0;
    Varied lifespan{1, 0};
    Varied angle;
    Varied speed;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    Varied startSize{10, 0};
    Varied finishSize{-1, 0};  // -1: the start size
    Varied rotationStart;
    Varied rotationEnd;
    Varied startColor[4] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    Varied finishColor[4] = {{1, 0}, {1, 0}, {1, 0}, {0, 0}};
    BlendFunc blendFunc = BlendFunc::premultiplied();
    bool relative = false;
    std::string textureFileName;
};

// Nullopt after logging what is wrong, naming `fileName`.
std::optional<ParticleConfig> parseParticlePlist(const std::string& text, const std::string& fileName);

}  // namespace engine::fx
