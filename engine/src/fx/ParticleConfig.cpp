/*
 * Turns the text of a particle property list into a ParticleConfig, or logs the reason and returns
 * nullopt. It works in two passes: the first gathers the dict's key and value pairs into a map,
 * checking numbers as it goes; the second looks up the known keys, so their order in the file does
 * not matter and unknown ones are ignored. Missing numeric keys fall back to defaults, while a
 * missing texture name is an error.
 */
#include "fx/ParticleConfig.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace engine::fx {
namespace {

constexpr const char* kTag = "particles";

struct Value {
    bool isString = false;
    double number = 0;
    std::string text;
};

bool parseNumber(const char* text, double& out) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    // std::from_chars accepts a minus sign but no leading plus.
    if (*text == '+') ++text;
    auto [ptr, ec] = std::from_chars(text, end, out);
    // Every value ends up a float: one beyond its range would turn into infinity there.
    return ec == std::errc() && ptr == end && text != end && std::isfinite(out) &&
           std::fabs(out) <= std::numeric_limits<float>::max();
}

bool isBlendFactor(double v) {
    static constexpr uint32_t kFactors[] = {blend::kZero,     blend::kOne,
                                            blend::kSrcColor, blend::kOneMinusSrcColor,
                                            blend::kSrcAlpha, blend::kOneMinusSrcAlpha,
                                            blend::kDstAlpha, blend::kOneMinusDstAlpha,
                                            blend::kDstColor, blend::kOneMinusDstColor};
    for (uint32_t f : kFactors) {
        if (v == static_cast<double>(f)) return true;
    }
    return false;
}

}  // namespace

std::optional<ParticleConfig> parseParticlePlist(const std::string& text, const std::string& fileName) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    auto fail = [&](const std::string& why) {
        // Element and key names come from the file.
        ENGINE_LOGE(kTag, "%s: %s", fileName.c_str(), printable(why).c_str());
        return std::nullopt;
    };
    if (!parsed) return fail(std::string("not XML: ") + parsed.description());
    // pugixml returns an empty node for a missing child, so the chained lookup needs just one
    // check.
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return fail("expected <plist> holding a <dict>");

    std::map<std::string, Value> values;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (std::strcmp(node.name(), "key") != 0)
            return fail(std::string("<") + node.name() + "> where a <key> belongs");
        const std::string key = node.child_value();
        // Comments and other non-element nodes may stand between a key and its value.
        pugi::xml_node valueNode = node.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
        if (!valueNode) return fail("key " + key + " has no value");
        // Moves the loop on to the value, so its next step lands after the pair.
        node = valueNode;
        // A key with some other kind of value, such as an array, is left out of the map and so
        // counts as absent.
        const char* type = valueNode.name();
        Value v;
        if (std::strcmp(type, "string") == 0) {
            v.isString = true;
            v.text = valueNode.child_value();
        } else if (std::strcmp(type, "real") == 0 || std::strcmp(type, "integer") == 0) {
            if (!parseNumber(valueNode.child_value(), v.number)) {
                return fail("key " + key + ": \"" + valueNode.child_value() +
                            "\" is not a number from -3.4e38 to 3.4e38");
            }
        } else {
            continue;  // a kind of value no key we read uses
        }
        // A repeated key overwrites the earlier value.
        values[key] = std::move(v);
    }

    // Lookups note a wrongly typed key here and carry on with the fallback; the check near the end
    // then rejects the file.
    std::string wrongType;
    auto number = [&](const char* key, float fallback) {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        if (it->second.isString) {
            wrongType = key;
            return fallback;
        }
        return static_cast<float>(it->second.number);
    };
    // varied("speed", ...) reads speed and speedVariance; each falls back on its own.
    auto varied = [&](const std::string& key, Varied fallback) {
        return Varied{number(key.c_str(), fallback.value),
                      number((key + "Variance").c_str(), fallback.variance)};
    };

    ParticleConfig c;
    const float maxParticles = number("maxParticles", static_cast<float>(c.maxParticles));
    if (!(maxParticles >= 1 && maxParticles <= 1e6f)) return fail("maxParticles must be at least 1");
    // The fraction is cut off, so 1.9 becomes 1; the range check above keeps the conversion to int
    // within bounds.
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = number("duration", c.duration);
    c.lifespan = varied("particleLifespan", c.lifespan);
    // Read after maxParticles and lifespan, since the default comes from them: 100 particles
    // living 2 seconds give 50 a second, which keeps the system about full. A lifespan of 0 gives
    // 0 and avoids the division.
    c.emissionRate = number("emissionRate", c.lifespan.value > 0 ? c.maxParticles / c.lifespan.value : 0.0f);
    c.angle = varied("angle", c.angle);
    c.speed = varied("speed", c.speed);
    c.gravity = {number("gravityx", 0), number("gravityy", 0)};
    c.sourcePositionVariance = {number("sourcePositionVariancex", 0), number("sourcePositionVariancey", 0)};
    c.startSize = varied("startParticleSize", c.startSize);
    c.finishSize = varied("finishParticleSize", c.finishSize);
    c.rotationStart = varied("rotationStart", c.rotationStart);
    c.rotationEnd = varied("rotationEnd", c.rotationEnd);
    static const char* const kComponents[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string part = kComponents[i];
        // Here Variance comes before the component, as in startColorVarianceRed, so varied()
        // cannot build the key.
        c.startColor[i] = {number(("startColor" + part).c_str(), c.startColor[i].value),
                           number(("startColorVariance" + part).c_str(), 0)};
        c.finishColor[i] = {number(("finishColor" + part).c_str(), c.finishColor[i].value),
                            number(("finishColorVariance" + part).c_str(), 0)};
    }
    const float src = number("blendFuncSource", static_cast<float>(c.blendFunc.src));
    const float dst = number("blendFuncDestination", static_cast<float>(c.blendFunc.dst));
    // Tested before the casts below: a negative or fractional number matches no factor, so the
    // conversion to uint32_t is exact.
    if (!isBlendFactor(src) || !isBlendFactor(dst))
        return fail("blendFuncSource/Destination is not a blend factor");
    c.blendFunc = {static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    const float positionType = number("positionType", 0);
    if (positionType != 0 && positionType != 1) return fail("positionType must be 0 or 1");
    c.relative = positionType == 1;
    // Sits after the last number lookup, so that none escapes the type check.
    if (!wrongType.empty()) return fail("key " + wrongType + " must be a number");

    auto texture = values.find("textureFileName");
    // A number under this key is reported as missing as well.
    if (texture == values.end() || !texture->second.isString || texture->second.text.empty()) {
        return fail("textureFileName is missing");
    }
    c.textureFileName = texture->second.text;
    return c;
}

}  // namespace engine::fx
