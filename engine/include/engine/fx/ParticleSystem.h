#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace fx {
struct ParticleConfig;
}

// An emitter described by a property list. New particles are born at the node's anchor point as it
// is at that moment; free-moving ones then live in world space and no longer follow the node,
// relative ones move with it. Every spread is drawn from the engine's random source, so a run repeats.
// Emits from update(dt), scheduled while the node is on the stage.
class ParticleSystem : public Node {
  public:
    struct Particle {
        // World space when free-moving, the node's space when relative.
        Vec2 position;
        Vec2 velocity;
        float age = 0, life = 0;
        float startSize = 0, finishSize = 0;
        float startRotation = 0, finishRotation = 0;
        RgbaF startColor, finishColor;
    };

    // Null (with an error line) when the file is missing or broken. A missing picture draws as the
    // placeholder.
    static RefPtr<ParticleSystem> create(const std::string& plistName);

    // Emitting: from creation until the described duration has passed or it is stopped.
    bool isActive() const { return active_; }
    // Stops emitting; live particles play out.
    void stopSystem() { active_ = false; }

    const std::vector<Particle>& getParticles() const { return particles_; }
    bool isFreeMoving() const;
    const RefPtr<Texture>& getTexture() const { return texture_; }
    // Particles the last draw submitted; those wholly outside the visible area are left out.
    size_t getLastDrawnCount() const { return lastDrawn_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    bool getDrawnArea(Rect& area) const override;

    ~ParticleSystem() override;

  protected:
    ParticleSystem();

  private:
    void emit(const Vec2& origin);
    void advance(float dt);
    // Whether any particle can reach the visible area when the node is drawn with nodeToTarget.
    bool mayShow(const AffineTransform& nodeToTarget, const Rect& visible) const;

    std::unique_ptr<fx::ParticleConfig> config_;
    RefPtr<Texture> texture_;
    BlendFunc blendFunc_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitAccumulator_ = 0;
    bool active_ = true;
    size_t lastDrawn_ = 0;
    std::vector<Quad> quads_;
};

}  // namespace engine
