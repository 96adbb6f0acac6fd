/*
 * Shows one picture with four differently coloured quarters and samples points around it, to check
 * how anchor, rotation, scale, flips, tint and opacity place and colour a sprite. Each table case
 * changes the sprite or its parent through a function and lists the colours expected at offsets
 * from the sprite's position. A separate test swaps the picture of a living sprite and checks that
 * its size follows.
 */
#include <functional>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Sprite;

struct Probe {
    Vec2 offset;  // from the sprite's position, design units
    Rgba color;
};

// One way of changing the sprite, with the points that tell it apart from the untouched picture.
struct SpriteCase {
    const char* name;
    // Runs once both nodes are in the scene and before the frame is drawn. The parent is handed
    // over for cases about inherited colour and opacity.
    std::function<void(Sprite&, engine::Node& parent)> setup;
    std::vector<Probe> probes;
};

// Failures name the case, since a std::function has nothing readable to print.
void PrintTo(const SpriteCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr Vec2 kAt{200, 300};
// The white quarter under the tint (255, 128, 0): white multiplied by a tint is the tint itself.
constexpr Rgba kTinted{255, 128, 0, 255};

// "quarters.png" is 64x64: red top left, green top right, blue bottom left, white bottom right.
const SpriteCase kCases[] = {
    {"plain",
     [](Sprite&, engine::Node&) {},
     {{{-16, 16}, kRed},
      {{16, 16}, kGreen},
      {{-16, -16}, kBlue},
      {{16, -16}, kWhite},
      {{31.5f, 31.5f}, kGreen},
      {{-31.5f, -31.5f}, kBlue},
      {{32.5f, 0.5f}, kBlack},
      {{0.5f, -32.5f}, kBlack}}},
    {"anchor bottom left",
     [](Sprite& s, engine::Node&) { s.setAnchorPoint(Vec2(0, 0)); },
     {{{16, 16}, kBlue}, {{48, 48}, kGreen}, {{-8, 8}, kBlack}, {{63.5f, 0.5f}, kWhite}}},
    {"rotation 90 turns clockwise",
     [](Sprite& s, engine::Node&) { s.setRotation(90); },
     {{{16, 16}, kRed}, {{16, -16}, kGreen}, {{-16, 16}, kBlue}, {{-16, -16}, kWhite}}},
    {"scale 2 by 0.5",
     [](Sprite& s, engine::Node&) { s.setScale(2.0f, 0.5f); },
     {{{-32, 8}, kRed}, {{60, 8}, kGreen}, {{32, -8}, kWhite}, {{0, 20}, kBlack}, {{66, 0}, kBlack}}},
    {"flipped in X",
     [](Sprite& s, engine::Node&) { s.setFlippedX(true); },
     {{{-16, 16}, kGreen}, {{16, 16}, kRed}, {{-16, -16}, kWhite}, {{16, -16}, kBlue}}},
    {"flipped in Y",
     [](Sprite& s, engine::Node&) { s.setFlippedY(true); },
     {{{-16, 16}, kBlue}, {{16, 16}, kWhite}, {{-16, -16}, kRed}, {{16, -16}, kGreen}}},
    {"tint",
     [](Sprite& s, engine::Node&) {
         // A tint multiplies channel by channel. Green (0, 255, 0) drops to (0, 128, 0), while red
         // keeps its full 255 and looks unchanged.
         s.setColor({255, 128, 0});
     },
     {{{16, -16}, kTinted}, {{16, 16}, {0, 128, 0, 255}}, {{-16, 16}, kRed}}},
    {"opacity over black",
     [](Sprite& s, engine::Node&) { s.setOpacity(128); },
     {{{16, -16}, {128, 128, 128, 255}}, {{-16, 16}, {128, 0, 0, 255}}}},
    {"opacity and colour cascading from the parent",
     [](Sprite&, engine::Node& parent) {
         // Both kinds of inheritance are switched on here, and the sprite itself is left alone, so
         // any change in its pixels comes from the parent.
         parent.setCascadeOpacityEnabled(true);
         parent.setCascadeColorEnabled(true);
         parent.setOpacity(128);
         // White becomes (0, 255, 255) and then, at opacity 128 over black, (0, 128, 128). The red
         // quarter has only the channel this tint removes, so it turns black.
         parent.setColor({0, 255, 255});
     },
     {{{16, -16}, {0, 128, 128, 255}}, {{-16, 16}, {0, 0, 0, 255}}}},
};

class SpriteTest : public RenderTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteTest, CoversTheExpectedPixels) {
    writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
    auto parent = engine::Node::create();
    auto sprite = Sprite::create("quarters.png");
    sprite->setPosition(kAt);
    // The parent is left where it was created, so the sprite's position can be used directly as
    // the point to sample.
    parent->addChild(sprite);
    runScene()->addChild(parent);
    GetParam().setup(*sprite, *parent);

    const Frame frame = drawFrame();
    for (const Probe& probe : GetParam().probes) {
        SCOPED_TRACE(::testing::Message() << "offset (" << probe.offset.x << ", " << probe.offset.y << ")");
        // Offsets count y upwards. Turning by 90 moves the red quarter from the upper left to the
        // upper right, so it is looked for at (216, 316).
        EXPECT_THAT(frame.at(kAt + probe.offset), IsColor(probe.color, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Transforms, SpriteTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return caseName(p.param.name); });

using SpritePictureTest = RenderTest;

TEST_F(SpritePictureTest, ShowingAnotherPictureChangesTheSize) {
    writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
    writePicture("bar.png", solidPicture(16, 8, kGreen));
    auto sprite = Sprite::create("quarters.png");
    sprite->setPosition(kAt);
    runScene()->addChild(sprite);

    // The sprite is already in the scene with a 64 by 64 picture, so a size kept from before would
    // show as green beyond the small bar.
    sprite->setDisplayFrame("bar.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(16, 8));
    const Frame frame = drawFrame();
    // Centred, the 16 by 8 bar reaches 8 to each side and 4 up and down. This point is in its
    // corner pixel; the next two lie half a unit past the right and top edges.
    EXPECT_THAT(frame.at(kAt + Vec2(7.5f, 3.5f)), IsColor(kGreen, 0));
    EXPECT_THAT(frame.at(kAt + Vec2(8.5f, 0)), IsColor(kBlack, 0));
    EXPECT_THAT(frame.at(kAt + Vec2(0, 4.5f)), IsColor(kBlack, 0));
}

}  // namespace
}  // namespace rendertest
