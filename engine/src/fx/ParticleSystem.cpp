#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "fx/ParticleConfig.h"

namespace engine {
namespace {

constexpr const char* kTag = "particles";

RefPtr<Texture> loadParticleTexture(const std::string& name) {
    (void)name;
    return nullptr;
}

// Uniform in [-1, 1].
float spread() {
    return static_cast<float>(random32()) / 4294967295.0f * 2.0f - 1.0f;
}

float vary(const fx::Varied& v) {
    return v.value + v.variance * spread();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistName) {
    const auto text = FileUtils::getInstance()->getStringFromFile(plistName);
    if (!text) {
        ENGINE_LOGE(kTag, "cannot read \"%s\"", plistName.c_str());
        return nullptr;
    }
    auto config = fx::parseParticlePlist(*text, plistName);
    if (!config) return nullptr;
    RefPtr<ParticleSystem> system(new ParticleSystem());
    if (!system->init()) return nullptr;
    system->texture_ = loadParticleTexture(config->textureFileName);
    system->blendFunc_ = config->blendFunc;
    system->config_ = std::make_unique<fx::ParticleConfig>(std::move(*config));
    system->particles_.reserve(static_cast<size_t>(system->config_->maxParticles));
    return system;
}

int ParticleSystem::getMaxParticles() const {
    return config_->maxParticles;
}

bool ParticleSystem::isFreeMoving() const {
    return !config_->relative;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitAccumulator_ = 0;
    active_ = true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit(const Vec2& origin) {
    const fx::ParticleConfig& c = *config_;
    Particle p;
    p.life = std::max(vary(c.lifespan), 0.0f);
    p.position = origin + Vec2(c.sourcePositionVariance.x * spread(), c.sourcePositionVariance.y * spread());
    const float angle = vary(c.angle) * kDegrees;
    const float speed = vary(c.speed);
    p.velocity = Vec2(std::sin(angle), std::cos(angle)) * speed;
    p.startSize = std::max(vary(c.startSize), 0.0f);
    p.finishSize = c.finishSize.value == -1.0f ? p.startSize : std::max(vary(c.finishSize), 0.0f);
    p.startRotation = vary(c.rotationStart);
    p.finishRotation = vary(c.rotationEnd);
    float start[4], finish[4];
    for (int i = 0; i < 4; ++i) {
        start[i] = clamp01(vary(c.startColor[i]));
        finish[i] = clamp01(vary(c.finishColor[i]));
    }
    p.startColor = {start[0], start[1], start[2], start[3]};
    p.finishColor = {finish[0], finish[1], finish[2], finish[3]};
    // Every draw above is made even for a still-born particle, so the random sequence never depends on it.
    if (p.life > 0) particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    const fx::ParticleConfig& c = *config_;
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.life;
    });
    for (Particle& p : particles_) {
        p.velocity += c.gravity * dt;
        p.position += p.velocity * dt;
    }

    if (!active_) return;
    const float emitTime = c.duration < 0 ? dt : std::clamp(c.duration - elapsed_, 0.0f, dt);
    elapsed_ += dt;
    if (c.duration >= 0 && elapsed_ >= c.duration) active_ = false;

    emitAccumulator_ += c.emissionRate * emitTime;
    const auto maxParticles = static_cast<size_t>(c.maxParticles);
    if (emitAccumulator_ < 1.0f) return;
    // Born where the node is now; free-moving particles keep that world point from here on.
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 origin = c.relative ? anchor : getNodeToWorldTransform().apply(anchor);
    while (emitAccumulator_ >= 1.0f && particles_.size() < maxParticles) {
        emitAccumulator_ -= 1.0f;
        emit(origin);
    }
    // A full system drops what it could not emit rather than bursting later.
    if (particles_.size() >= maxParticles) emitAccumulator_ -= std::floor(emitAccumulator_);
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    (void)renderer;
    (void)transform;
    lastDrawn_ = 0;
}

}  // namespace engine
