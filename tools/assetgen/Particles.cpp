// The glitter emitter that follows the finger while the glitter brush paints.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"

namespace glimmora::assetgen {

namespace {

// One plist entry. The type doubles as the XML tag around the value, which is already text.
struct Key {
    const char* name;
    const char* type;  // "real", "integer" or "string"
    std::string value;
};

// %g drops trailing zeros and keeps six significant digits, so -1 gives "-1" and 0.45 gives
// "0.45".
std::string real(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

Artifact plist(int) {
    // Some numbers depend on one another. At 220 particles a second, living up to 0.45 + 0.2 =
    // 0.65 seconds, about 143 are alive at once, which fits under maxParticles. An angle of 0 with
    // variance 180 covers the full circle. The colour variances stay within 0 to 1: start green
    // tops out at 0.92 + 0.08 = 1.
    const std::vector<Key> keys{
        {"maxParticles", "integer", "160"},
        {"duration", "real", real(-1)},
        {"emissionRate", "real", real(220)},
        {"particleLifespan", "real", real(0.45)},
        {"particleLifespanVariance", "real", real(0.2)},
        {"angle", "real", real(0)},
        {"angleVariance", "real", real(180)},
        {"speed", "real", real(60)},
        {"speedVariance", "real", real(30)},
        {"gravityx", "real", real(0)},
        {"gravityy", "real", real(-90)},
        {"sourcePositionVariancex", "real", real(14)},
        {"sourcePositionVariancey", "real", real(14)},
        {"startParticleSize", "real", real(18)},
        {"startParticleSizeVariance", "real", real(8)},
        {"finishParticleSize", "real", real(4)},
        {"finishParticleSizeVariance", "real", real(2)},
        {"rotationStart", "real", real(0)},
        {"rotationStartVariance", "real", real(45)},
        {"rotationEnd", "real", real(180)},
        {"rotationEndVariance", "real", real(90)},
        {"startColorRed", "real", real(1)},
        {"startColorGreen", "real", real(0.92)},
        {"startColorBlue", "real", real(0.7)},
        {"startColorAlpha", "real", real(1)},
        {"startColorVarianceRed", "real", real(0)},
        {"startColorVarianceGreen", "real", real(0.08)},
        {"startColorVarianceBlue", "real", real(0.3)},
        {"startColorVarianceAlpha", "real", real(0)},
        {"finishColorRed", "real", real(1)},
        {"finishColorGreen", "real", real(0.6)},
        {"finishColorBlue", "real", real(0.85)},
        {"finishColorAlpha", "real", real(0)},
        {"finishColorVarianceRed", "real", real(0)},
        {"finishColorVarianceGreen", "real", real(0.1)},
        {"finishColorVarianceBlue", "real", real(0.1)},
        {"finishColorVarianceAlpha", "real", real(0)},
        {"blendFuncSource", "integer", "1"},
        {"blendFuncDestination", "integer", "1"},
        {"positionType", "integer", "0"},
        {"textureFileName", "string", "glitter_particle.png"},
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const Key& k : keys) {
        // Names and values go in unescaped, so they must not contain < or &.
        out += "    <key>" + std::string(k.name) + "</key><" + k.type + ">" + k.value + "</" + k.type + ">\n";
    }
    out += "</dict>\n</plist>\n";
    return {std::nullopt, Bytes(out.begin(), out.end())};
}

Image particle(int) {
    Image img(32, 32);
    Pen cr(img);
    glint(cr, 16, 16, 15, 15, 0.55);
    cairo_new_path(cr);
    // The white sparkle goes over the glint. A reach of 15 around the centre 16 leaves a pixel
    // free at the edge of the 32 pixel picture.
    sparklePath(cr, 16, 16, 15, 0.14);
    setColour(cr, rgb(255, 255, 255));
    cairo_fill(cr);
    return img;
}

}  // namespace

// plist names glitter_particle.png as its texture, so renaming the picture here means changing
// textureFileName too. The add call takes a function that returns an Artifact, the load call one
// that returns an Image.
void registerParticles(Registry& r) {
    r.add("paint.plist", plist);
    r.load("glitter_particle.png", particle);
}

}  // namespace glimmora::assetgen
