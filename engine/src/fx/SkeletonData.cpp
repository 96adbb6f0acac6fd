/*
 * Turns skeleton JSON into bones, attachments, slots and animations that refer to each other by
 * index, then uses those tables to pose the bones. The parsing helpers throw Broken at the first
 * bad value, and parseSkeleton turns that into a log line and an empty result, so a caller gets a
 * full skeleton or none. Posing runs in a fixed order: resetToSetupPose sizes and fills the pose,
 * applyAnimation overwrites the animated bones, and computeWorldTransforms chains each bone to its
 * parent. The posing steps index without checks and rely on what parsing has verified.
 */
#include "fx/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine::fx {
namespace {

constexpr const char* kTag = "skeleton";

using Json = nlohmann::ordered_json;

// Thrown and caught inside this file only: a readable reason why the file is refused.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Linear search for the first item of that name, or -1. The parser also uses it to refuse
// duplicates, by looking up a name before the item is added.
template <typename T>
int indexByName(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Far beyond any pose, size or time a character has, and far inside float range, so that sums and
// products in posing stay finite.
constexpr double kLargestNumber = 1e6;

// An absent key gives the fallback, but an explicit null is present and not a number, so it is
// refused.
float number(const Json& object, const char* key, float fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) throw Broken(where + "." + key + " is not a number");
    const double value = it->get<double>();
    // Checked while still a double: a value such as 1e39 does not fit a float, so the range must
    // be known before the cast.
    if (!std::isfinite(value) || std::fabs(value) > kLargestNumber) {
        // %g prints six significant digits, so even -1.79769e+308 takes 13 characters and fits.
        char shown[32];
        std::snprintf(shown, sizeof(shown), "%g", value);
        throw Broken(where + "." + key + " is " + shown + ", outside -1e6 to 1e6");
    }
    return static_cast<float>(value);
}

std::string string(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) throw Broken(where + "." + key + " must be a string");
    return it->get<std::string>();
}

// An optional name: absent and null both give "".
std::string optionalString(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "";
    if (!it->is_string()) throw Broken(where + "." + key + " must be a string or null");
    return it->get<std::string>();
}

// Called with array or object as the type. A missing key reads as an empty container, so callers
// loop zero times without a special case; a present value of another type, null included, is
// refused.
const Json& member(const Json& object, const char* key, Json::value_t type, const std::string& where) {
    // Static because the result is a reference: it must still be valid after the call when the key
    // is missing.
    static const Json kEmptyArray = Json::array();
    static const Json kEmptyObject = Json::object();
    auto it = object.find(key);
    if (it == object.end()) return type == Json::value_t::array ? kEmptyArray : kEmptyObject;
    if (it->type() != type) {
        throw Broken(where + "." + key +
                     (type == Json::value_t::array ? " must be an array" : " must be an object"));
    }
    return *it;
}

// The index must be below items.size(); only the element's type is checked here.
const Json& objectAt(const Json& items, size_t i, const std::string& where) {
    if (!items[i].is_object()) throw Broken(where + " is not an object");
    return items[i];
}

// Strictly increasing times keep the divisor in sample above zero, so keys at 0, 0.5, 0.5 are
// refused. lastTime is carried from one timeline to the next and ends up as the latest key time of
// the whole animation.
template <typename Key>
void checkKeyTimes(const std::vector<Key>& keys, const std::string& where, float& lastTime) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time < 0 || (i > 0 && keys[i].time <= keys[i - 1].time)) {
            throw Broken(where + ": key times must be >= 0 and strictly increasing");
        }
    }
    if (!keys.empty()) lastTime = std::max(lastTime, keys.back().time);
}

// The fallback stands in for each axis a key leaves out, and should be the value that changes
// nothing: 0 for translate, 1 for scale. A scale key with only x = 2 becomes (2, 1).
std::vector<PairKey> pairKeys(const Json& keys, const char* xKey, const char* yKey, float fallback,
                              const std::string& where) {
    std::vector<PairKey> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& key = objectAt(keys, i, at);
        out.push_back(
            {number(key, "time", 0, at), number(key, xKey, fallback, at), number(key, yKey, fallback, at)});
    }
    return out;
}

// Needs data.bones complete, since bone names are resolved to indices here; an unknown bone
// refuses the file rather than being skipped.
AnimationData parseAnimation(const std::string& name, const Json& json, const SkeletonData& data) {
    const std::string where = "animations." + name;
    if (!json.is_object()) throw Broken(where + " is not an object");
    AnimationData animation;
    animation.name = name;
    float lastTime = 0;
    for (const auto& [boneName, timelines] : member(json, "bones", Json::value_t::object, where).items()) {
        const std::string at = where + ".bones." + boneName;
        BoneTimelines bone;
        bone.bone = indexByName(data.bones, boneName);
        if (bone.bone < 0) throw Broken(at + ": no such bone");
        if (!timelines.is_object()) throw Broken(at + " is not an object");
        const Json& rotate = member(timelines, "rotate", Json::value_t::array, at);
        for (size_t i = 0; i < rotate.size(); ++i) {
            const std::string keyAt = at + ".rotate[" + std::to_string(i) + "]";
            const Json& key = objectAt(rotate, i, keyAt);
            bone.rotate.push_back({number(key, "time", 0, keyAt), number(key, "angle", 0, keyAt)});
        }
        bone.translate = pairKeys(member(timelines, "translate", Json::value_t::array, at), "x", "y", 0,
                                  at + ".translate");
        bone.scale =
            pairKeys(member(timelines, "scale", Json::value_t::array, at), "x", "y", 1, at + ".scale");
        checkKeyTimes(bone.rotate, at + ".rotate", lastTime);
        checkKeyTimes(bone.translate, at + ".translate", lastTime);
        checkKeyTimes(bone.scale, at + ".scale", lastTime);
        animation.bones.push_back(std::move(bone));
    }
    // A stated duration may run past the last key but not end before it. With keys up to 1.5 and a
    // duration of 2, the last pose is held for the final half second.
    if (json.contains("duration")) {
        animation.duration = number(json, "duration", 0, where);
        if (animation.duration <= 0) throw Broken(where + ".duration must be > 0");
        if (lastTime > animation.duration) throw Broken(where + ": a key lies after the duration");
    } else {
        // Without keys, or with a single key at 0, this is 0: a still pose.
        animation.duration = lastTime;
    }
    return animation;
}

// The order of the sections matters: slots look up bones and attachments, and animations look up
// bones, so those lists must be filled first. A throw on the way discards the partly built data.
SkeletonData parseSkeletonJson(const Json& root, const Atlas& atlas) {
    if (!root.is_object()) throw Broken("the top level is not an object");
    SkeletonData data;

    const Json& bones = member(root, "bones", Json::value_t::array, "skeleton");
    if (bones.empty()) throw Broken("there are no bones");
    for (size_t i = 0; i < bones.size(); ++i) {
        const std::string at = "bones[" + std::to_string(i) + "]";
        const Json& json = objectAt(bones, i, at);
        BoneData bone;
        bone.name = string(json, "name", at);
        if (indexByName(data.bones, bone.name) >= 0) throw Broken(at + ": bone \"" + bone.name + "\" twice");
        const std::string parent = optionalString(json, "parent", at);
        if (i == 0 && !parent.empty()) throw Broken(at + ": the root bone has a parent");
        // The bone itself is not in the list yet, so a parent found here has a smaller index. That
        // rules out cycles and self-parenting, leaves bone 0 as the only root, and lets
        // computeWorldTransforms work in one forward pass.
        if (i > 0) {
            bone.parent = indexByName(data.bones, parent);
            if (bone.parent < 0) throw Broken(at + ": parent \"" + parent + "\" is not an earlier bone");
        }
        bone.x = number(json, "x", 0, at);
        bone.y = number(json, "y", 0, at);
        bone.rotation = number(json, "rotation", 0, at);
        bone.scaleX = number(json, "scaleX", 1, at);
        bone.scaleY = number(json, "scaleY", 1, at);
        data.bones.push_back(std::move(bone));
    }

    const Json& attachments = member(root, "attachments", Json::value_t::array, "skeleton");
    for (size_t i = 0; i < attachments.size(); ++i) {
        const std::string at = "attachments[" + std::to_string(i) + "]";
        const Json& json = objectAt(attachments, i, at);
        AttachmentData attachment;
        attachment.name = string(json, "name", at);
        if (indexByName(data.attachments, attachment.name) >= 0) {
            throw Broken(at + ": attachment \"" + attachment.name + "\" twice");
        }
        // Without a region key the attachment's own name is looked up in the atlas.
        const std::string region = json.contains("region") ? string(json, "region", at) : attachment.name;
        attachment.region = atlas.findRegion(region);
        if (attachment.region < 0) throw Broken(at + ": region \"" + region + "\" is not in the atlas");
        const AtlasRegion& r = atlas.regions[static_cast<size_t>(attachment.region)];
        attachment.x = number(json, "x", 0, at);
        attachment.y = number(json, "y", 0, at);
        attachment.rotation = number(json, "rotation", 0, at);
        // The region's size in the atlas is the default, so it has to be resolved before these two
        // lines.
        attachment.width = number(json, "width", static_cast<float>(r.width), at);
        attachment.height = number(json, "height", static_cast<float>(r.height), at);
        data.attachments.push_back(std::move(attachment));
    }

    const Json& slots = member(root, "slots", Json::value_t::array, "skeleton");
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string at = "slots[" + std::to_string(i) + "]";
        const Json& json = objectAt(slots, i, at);
        SlotData slot;
        slot.name = string(json, "name", at);
        if (indexByName(data.slots, slot.name) >= 0) throw Broken(at + ": slot \"" + slot.name + "\" twice");
        const std::string bone = string(json, "bone", at);
        slot.bone = indexByName(data.bones, bone);
        if (slot.bone < 0) throw Broken(at + ": no bone \"" + bone + "\"");
        const std::string attachment = optionalString(json, "attachment", at);
        // A slot without an attachment keeps -1, which stands for nothing to show.
        if (!attachment.empty()) {
            slot.attachment = indexByName(data.attachments, attachment);
            if (slot.attachment < 0) throw Broken(at + ": no attachment \"" + attachment + "\"");
        }
        data.slots.push_back(std::move(slot));
    }

    // An animation's position in this list is its index from here on, and the ordered JSON type
    // keeps the file's order.
    for (const auto& [name, json] : member(root, "animations", Json::value_t::object, "skeleton").items()) {
        data.animations.push_back(parseAnimation(name, json, data));
    }
    return data;
}

// Linear interpolation between the two keys around t, holding the first value before the first key
// and the last value after the last. The keys must not be empty and must be sorted by time;
// applyAnimation checks the first, checkKeyTimes the second.
template <typename Key, typename Value>
Value sample(const std::vector<Key>& keys, float t, Value (*value)(const Key&)) {
    if (t <= keys.front().time) return value(keys.front());
    if (t >= keys.back().time) return value(keys.back());
    // The returns above leave t strictly between the first and last key, so next is neither begin
    // nor end and next - 1 exists.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // For keys 10 at time 0 and 30 at time 2, t = 0.5 gives f = 0.25 and a result of 10 + 20 *
    // 0.25 = 15. Angles get the same treatment with no shortest-way logic: halfway from 350 to 10
    // is 180.
    const float f = (t - a.time) / (b.time - a.time);
    const Value va = value(a);
    const Value vb = value(b);
    return va + (vb - va) * f;
}

// A named function, as is pairValue, because sample deduces its Value type from a function
// pointer, which a lambda would not allow without a cast.
float scalarValue(const ScalarKey& k) {
    return k.value;
}
Vec2 pairValue(const PairKey& k) {
    return {k.x, k.y};
}

}  // namespace

int SkeletonData::findAnimation(const std::string& name) const {
    return indexByName(animations, name);
}

// Refused content and JSON library errors are caught here and logged under the file name; other
// exceptions, such as running out of memory, pass through to the caller.
std::optional<SkeletonData> parseSkeleton(const std::string& text, const Atlas& atlas,
                                          const std::string& fileName) {
    try {
        return parseSkeletonJson(Json::parse(text), atlas);
    } catch (const Broken& e) {
        // Names and the parser's "last read" come from the file: escaped, as any byte may be there.
        ENGINE_LOGE(kTag, "%s: %s", fileName.c_str(), printable(e.what()).c_str());
    } catch (const nlohmann::json::exception& e) {
        ENGINE_LOGE(kTag, "%s: %s", fileName.c_str(), printable(e.what()).c_str());
    }
    return std::nullopt;
}

// Overwrites every bone, so nothing of an earlier frame's pose survives. It must run before
// applyAnimation, which indexes the pose without resizing it.
void resetToSetupPose(const SkeletonData& data, std::vector<BonePose>& pose) {
    pose.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const BoneData& b = data.bones[i];
        pose[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
}

// Values are combined with the setup pose, not with what the pose holds, so a second animation on
// the same bone replaces the first instead of adding to it. With a setup rotation of 30, keys
// giving 10 and then 5 end at 35, not 45. A channel without keys keeps what an earlier animation
// wrote.
void applyAnimation(const SkeletonData& data, const AnimationData& animation, float t,
                    std::vector<BonePose>& pose) {
    for (const BoneTimelines& timelines : animation.bones) {
        const BoneData& setup = data.bones[static_cast<size_t>(timelines.bone)];
        BonePose& p = pose[static_cast<size_t>(timelines.bone)];
        if (!timelines.rotate.empty()) p.rotation = setup.rotation + sample(timelines.rotate, t, scalarValue);
        if (!timelines.translate.empty()) {
            const Vec2 d = sample(timelines.translate, t, pairValue);
            p.x = setup.x + d.x;
            p.y = setup.y + d.y;
        }
        // Scale keys are factors: a setup scale of 2 with a key of 1.5 gives 3.
        if (!timelines.scale.empty()) {
            const Vec2 s = sample(timelines.scale, t, pairValue);
            p.scaleX = setup.scaleX * s.x;
            p.scaleY = setup.scaleY * s.y;
        }
    }
}

// The pose must hold no more entries than data.bones, as both are read with the same index.
void computeWorldTransforms(const std::vector<BonePose>& pose, const SkeletonData& data,
                            std::vector<AffineTransform>& world) {
    world.resize(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        const BonePose& p = pose[i];
        // The rightmost factor acts first: a point is scaled along the bone's own axes, then
        // rotated, then moved to the bone's place in its parent.
        const AffineTransform local = AffineTransform::translation(p.x, p.y) *
                                      AffineTransform::rotationClockwise(p.rotation) *
                                      AffineTransform::scaling(p.scaleX, p.scaleY);
        const int parent = data.bones[i].parent;
        // The parent's index is smaller than i, so its entry has already been rewritten in this
        // pass and is not left over from the last frame.
        world[i] = parent < 0 ? local : world[static_cast<size_t>(parent)] * local;
    }
}

// The quad is centred on (x, y) and turns about that centre. A 4 by 2 attachment at (10, 0)
// without rotation gives (8, -1), (12, -1), (12, 1) and (8, 1). The bone's own transform is not
// included.
void attachmentCorners(const AttachmentData& a, Vec2 corners[4]) {
    const AffineTransform m =
        AffineTransform::translation(a.x, a.y) * AffineTransform::rotationClockwise(a.rotation);
    const float hw = a.width * 0.5f;
    const float hh = a.height * 0.5f;
    corners[0] = m.apply({-hw, -hh});
    corners[1] = m.apply({hw, -hh});
    corners[2] = m.apply({hw, hh});
    corners[3] = m.apply({-hw, hh});
}

}  // namespace engine::fx
