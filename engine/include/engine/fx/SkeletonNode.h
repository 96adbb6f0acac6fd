#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace render {
struct Atlas;
}  // namespace render
namespace fx {
struct SkeletonData;
struct BonePose;
class SkeletonTracks;
}  // namespace fx

// A skeletal animation: bones posed by animations on numbered tracks, one atlas region per slot drawn
// as a textured quad, in slot order. The skeleton's origin sits at the node's position.
// Animates from update(dt), scheduled while the node is on the stage.
class SkeletonNode : public Node {
  public:
    // Null (with an error line) when either file is missing or broken. Skeleton units times
    // skeletonScale give the node's units.
    static RefPtr<SkeletonNode> create(const std::string& jsonName, const std::string& atlasName,
                                       float skeletonScale = 1.0f);

    // Tracks 0 to kMaxTracks - 1. An unknown name or track is logged and changes nothing (false).
    static constexpr int kMaxTracks = 16;
    // Drops what the track plays and queues, and plays this from its start.
    bool setAnimation(int trackIndex, const std::string& name, bool loop);
    // Plays after everything already on the track; `delay` seconds after the previous one has played
    // once through. On an empty track it starts `delay` seconds from now.
    bool addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    // Empties every track; the skeleton keeps its current pose.
    void clearTracks();
    // False once nothing plays or waits on any track (a finished track holds its last pose).
    bool isFrameLoopRunning() const;
    // The animation posing the track (playing, or finished and holding), "" when none.
    std::string getCurrentAnimationName(int trackIndex) const;

    // In the order the skeleton file lists them.
    const std::vector<std::string>& getAnimationNames() const { return animationNames_; }

    // Called as each animation starts, also for those that start in the middle of one update.
    std::function<void(int trackIndex, const std::string& name)> onAnimationStart;

    // Around every shown attachment quad at the current pose, in the parent's space.
    Rect getBoundingBox() const override;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // Around the attachment quads of the current pose.
    bool getDrawnArea(Rect& area) const override;

    ~SkeletonNode() override;

  protected:
    SkeletonNode();

  private:
    bool checkTrack(int trackIndex, const char* what) const;
    int animationIndex(const std::string& name, const char* what) const;
    void ensurePose() const;
    // The pose is to be worked out again: its area and the frame change with it.
    void poseChanged();
    // Calls visit(region, corners) for each slot that shows an attachment, in slot order; corners in node
    // space: bottom left, bottom right, top right, top left.
    template <typename Visit>
    void forEachQuad(Visit&& visit) const;

    std::unique_ptr<fx::SkeletonData> data_;
    std::unique_ptr<render::Atlas> atlas_;
    std::unique_ptr<fx::SkeletonTracks> tracks_;
    std::vector<std::string> animationNames_;
    RefPtr<Texture> page_;
    float skeletonScale_ = 1.0f;

    mutable std::vector<fx::BonePose> pose_;
    mutable std::vector<AffineTransform> world_;
    mutable bool poseDirty_ = true;
    std::vector<Quad> quads_;
};

}  // namespace engine
