/*
 * Feeds arbitrary bytes to the skeleton reader as JSON text and, when a skeleton comes back, poses
 * it through its animations and computes its attachments' corners. The text is parsed twice: first
 * here, to build an atlas that matches it, then by the reader itself. No result is checked, so a
 * fault shows only as a crash, a hang or a sanitizer report.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "fx/SkeletonData.h"

namespace {

// An atlas holding every region the skeleton asks for, so the reader gets past the attachments
// whatever names the input uses.
engine::render::Atlas atlasFor(const std::string& text) {
    engine::render::Atlas atlas;
    atlas.page = "fuzz.png";
    atlas.width = atlas.height = 512;
    // With exceptions off, malformed text gives a discarded value, which is not an object: the
    // atlas stays empty and the reader still gets the bad input.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return atlas;
    const auto attachments = json.find("attachments");
    if (attachments == json.end() || !attachments->is_array()) return atlas;
    for (const auto& a : *attachments) {
        if (!a.is_object()) continue;
        for (const char* key : {"region", "name"}) {
            const auto name = a.find(key);
            // A negative index means the name is not there yet, so a repeated name adds one
            // region.
            if (name != a.end() && name->is_string() && atlas.findRegion(name->get<std::string>()) < 0) {
                atlas.regions.push_back({name->get<std::string>(), 0, 0, 16, 16});
            }
        }
    }
    return atlas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = quietLog();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::render::Atlas atlas = atlasFor(text);
    const auto skeleton = engine::fx::parseSkeleton(text, atlas, "fuzz.json");
    if (!skeleton) return 0;
    // Pose what was accepted, as the character node does each frame.
    std::vector<engine::fx::BonePose> pose;
    std::vector<engine::AffineTransform> world;
    for (const auto& animation : skeleton->animations) {
        // A 2 second animation is sampled at 0, 1 and 2.
        for (float t : {0.0f, animation.duration * 0.5f, animation.duration}) {
            engine::fx::resetToSetupPose(*skeleton, pose);
            engine::fx::applyAnimation(*skeleton, animation, t, pose);
            engine::fx::computeWorldTransforms(pose, *skeleton, world);
        }
    }
    engine::Vec2 corners[4];
    for (const auto& attachment : skeleton->attachments) engine::fx::attachmentCorners(attachment, corners);
    return 0;
}
