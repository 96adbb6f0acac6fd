#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "render/AtlasFile.h"

namespace engine::fx {

// Attachments are cut from one atlas page (render/AtlasFile.h reads it).
using render::Atlas;
using render::AtlasRegion;

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;
};

struct AttachmentData {
    std::string name;
    int region = 0;
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

struct ScalarKey {
    float time = 0, value = 0;
};
struct PairKey {
    float time = 0, x = 0, y = 0;
};

struct BoneTimelines {
    int bone = 0;
    std::vector<ScalarKey> rotate;
    std::vector<PairKey> translate;
    std::vector<PairKey> scale;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimelines> bones;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AttachmentData> attachments;
    // In the order the file lists them.
    std::vector<AnimationData> animations;

    int findAnimation(const std::string& name) const;
};

// Nullopt after logging what is wrong, naming `fileName`.
std::optional<SkeletonData> parseSkeleton(const std::string& text, const Atlas& atlas,
                                          const std::string& fileName);

// A bone's pose relative to its parent.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

void resetToSetupPose(const SkeletonData& data, std::vector<BonePose>& pose);
// Poses every bone the animation names from its setup values, at time t.
void applyAnimation(const SkeletonData& data, const AnimationData& animation, float t,
                    std::vector<BonePose>& pose);
// World (skeleton space) transform of each bone; parents come first, so one pass suffices.
void computeWorldTransforms(const std::vector<BonePose>& pose, const SkeletonData& data,
                            std::vector<AffineTransform>& world);
// Corners of an attachment's quad in its bone's space: bottom left, bottom right, top right, top left.
void attachmentCorners(const AttachmentData& attachment, Vec2 corners[4]);

}  // namespace engine::fx
