#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Textures.h"
#include "engine/scene/SceneHost.h"
#include "fx/ParticleConfig.h"

namespace engine {
namespace {

constexpr const char* kTag = "particles";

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

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistName) {
    const auto text = Files::getInstance()->readText(plistName);
    if (!text) {
        ENGINE_LOGE(kTag, "cannot read \"%s\"", plistName.c_str());
        return nullptr;
    }
    auto config = fx::parseParticlePlist(*text, plistName);
    if (!config) return nullptr;
    RefPtr<ParticleSystem> system(new ParticleSystem());
    if (!system->init()) return nullptr;
    system->texture_ = Textures::getInstance()->load(config->textureFileName);
    system->blendFunc_ = config->blendFunc;
    system->config_ = std::make_unique<fx::ParticleConfig>(std::move(*config));
    system->particles_.reserve(static_cast<size_t>(system->config_->maxParticles));
    return system;
}

bool ParticleSystem::isFreeMoving() const {
    return !config_->relative;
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
    const bool wasEmpty = particles_.empty();
    advance(dt);
    // An empty system draws nothing and is bounded; one with particles is not (see getDrawnArea).
    if (wasEmpty != particles_.empty()) invalidateDrawnArea();
    // What the last drawn frame showed has moved; or something may have come into view. Particles far
    // off screen (a parked emitter) leave the frame as it is.
    if (lastDrawn_ > 0) {
        markRedraw();
        return;
    }
    const SceneHost* host = SceneHost::current();
    if (host && mayShow(getNodeToWorldTransform(), Rect(Vec2(), host->getDesignSize()))) markRedraw();
}

bool ParticleSystem::mayShow(const AffineTransform& nodeToTarget, const Rect& visible) const {
    if (particles_.empty()) return false;
    // Centres and the largest half size; a quad turned any way stays within sqrt(2) half sizes.
    float minX = particles_.front().position.x, maxX = minX;
    float minY = particles_.front().position.y, maxY = minY;
    float largest = 0.0f;
    for (const Particle& p : particles_) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
        largest = std::max({largest, std::abs(p.startSize), std::abs(p.finishSize)});
    }
    // Free-moving centres are in world space; the node's own transform brings them to the target.
    const AffineTransform toTarget =
        config_->relative ? nodeToTarget : nodeToTarget * getWorldToNodeTransform();
    const Rect centres = toTarget.applyToRect(Rect(minX, minY, maxX - minX, maxY - minY));
    const float stretch =
        std::max(std::abs(toTarget.a) + std::abs(toTarget.c), std::abs(toTarget.b) + std::abs(toTarget.d));
    const float reach = largest * 0.5f * 1.5f * stretch;
    return centres.getMaxX() + reach > visible.getMinX() && centres.getMinX() - reach < visible.getMaxX() &&
           centres.getMaxY() + reach > visible.getMinY() && centres.getMinY() - reach < visible.getMaxY();
}

void ParticleSystem::advance(float dt) {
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

bool ParticleSystem::getDrawnArea(Rect& area) const {
    // Free-moving particles stay where they were born, wherever the node goes: no box of the node's
    // own holds them. draw() skips the whole set when it is off the target. Without particles there
    // is nothing to draw, so an idle emitter does not keep its parent's subtree in the walk.
    area = Rect();
    return particles_.empty();
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    lastDrawn_ = 0;
    if (!renderer || !texture_ || particles_.empty()) return;
    const Rect visible = renderer->getVisibleArea();
    if (!mayShow(transform, visible)) return;
    const AffineTransform worldToNode = getWorldToNodeTransform();
    const float opacity = getDisplayedOpacity() / 255.0f;
    quads_.clear();
    for (const Particle& p : particles_) {
        const float f = p.life > 0 ? std::min(p.age / p.life, 1.0f) : 1.0f;
        const float half = (p.startSize + (p.finishSize - p.startSize) * f) * 0.5f;
        if (half <= 0) continue;
        const float angle = (p.startRotation + (p.finishRotation - p.startRotation) * f) * kDegrees;
        // Clockwise with y up, as node rotation turns.
        const float cs = std::cos(angle) * half;
        const float sn = std::sin(angle) * half;
        const Vec2 centre = config_->relative ? p.position : worldToNode.apply(p.position);
        const Vec2 corner[4] = {transform.apply(centre + Vec2(-cs - sn, sn - cs)),
                                transform.apply(centre + Vec2(cs - sn, -sn - cs)),
                                transform.apply(centre + Vec2(cs + sn, cs - sn)),
                                transform.apply(centre + Vec2(-cs + sn, sn + cs))};
        if (!visible.intersects(Rect::enclosing(corner))) continue;

        const RgbaF& a = p.startColor;
        const RgbaF& b = p.finishColor;
        const float alpha = (a.a + (b.a - a.a) * f) * opacity;
        const Rgba color{toByte((a.r + (b.r - a.r) * f) * alpha), toByte((a.g + (b.g - a.g) * f) * alpha),
                         toByte((a.b + (b.b - a.b) * f) * alpha), toByte(alpha)};
        Quad q;
        q.bottomLeft = {corner[0], {0, 1}, color};
        q.bottomRight = {corner[1], {1, 1}, color};
        q.topRight = {corner[2], {1, 0}, color};
        q.topLeft = {corner[3], {0, 0}, color};
        quads_.push_back(q);
    }
    lastDrawn_ = quads_.size();
    if (!quads_.empty()) renderer->drawQuads(texture_.get(), blendFunc_, quads_.data(), quads_.size());
}

}  // namespace engine
