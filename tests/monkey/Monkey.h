#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ReplayScript.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace glimmora::test {

// Makes up gestures the way an impatient child would: taps, drags, holds, touches left hanging (the
// next one cancels them), back keys and pauses. Most points are aimed at what is on the screen now
// (buttons, thumbnails, nails, prints and cliparts), the rest fall anywhere. Every gesture is written
// as replay commands, so a run can be played again from its script.
class Monkey {
  public:
    explicit Monkey(uint32_t seed) : random_(seed) {}

    // The commands of the next gesture, aimed at the running scene as it is now.
    std::vector<ReplayCommand> nextGesture(const engine::Node* scene);

  private:
    struct Target {
        engine::Rect box;  // world (design) units
        int weight;
    };
    enum class Screen { None, Title, HandsView, Editor };

    std::vector<Target> targetsIn(const engine::Node* scene, Screen& screen) const;
    engine::Vec2 anyPoint();
    engine::Vec2 pointOn(const std::vector<Target>& targets);
    engine::Vec2 near(const engine::Vec2& p, float reach);
    float uniform(float from, float to);
    int between(int from, int to);
    bool chance(double p);
    static float tidy(float v);
    static ReplayCommand command(ReplayCommand::Kind kind, const engine::Vec2& p = {});
    static ReplayCommand wait(int frames);

    std::mt19937 random_;
    bool touching_ = false;
};

// Which screens, panels, tools and dialogs a run has been in, by how many commands ended there.
class Coverage {
  public:
    void note(const engine::Node* scene);
    const std::map<std::string, long>& reached() const { return reached_; }
    // What every long run must have been through; the names that were not reached.
    std::vector<std::string> missing() const;
    std::string report() const;

  private:
    std::map<std::string, long> reached_;
};

}  // namespace glimmora::test
