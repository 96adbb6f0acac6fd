#include "RenderFixture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::BlendFunc;
using engine::RenderTexture;
using engine::Sprite;
namespace blend = engine::blend;

uint8_t alphaAt(const Image& image, int x, int yFromTop) {
    return image.pixels[(static_cast<size_t>(yFromTop) * image.width + x) * 4 + 3];
}

// A full-window sprite of one colour.
engine::RefPtr<Sprite> cover(const char* name) {
    auto sprite = Sprite::create(name);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(768.0f / 64.0f, 1024.0f / 64.0f);
    return sprite;
}

using MaskTest = RenderTest;

// The nail editor's mask: the background everywhere except a hole in the nail's shape.
TEST_F(MaskTest, AlphaOnlyCutLeavesASoftHoleShowingWhatLiesBelow) {
    const Image nailShape = softDisc(128, 40, 60);
    writePicture("red.png", solidPicture(64, 64, kRed));
    writePicture("green.png", solidPicture(64, 64, kGreen));
    writePicture("nail.png", nailShape);

    auto background = cover("green.png");
    auto nail = Sprite::create("nail.png");
    nail->setPosition(384, 512);
    nail->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});
    auto masked = RenderTexture::create(768, 1024);
    masked->getSprite()->setBlendFunc(BlendFunc::straightAlpha());
    masked->setPosition(384, 512);

    masked->begin();
    masked->drawNode(background);
    renderer()->setColorMask(engine::ColorMask{false, false, false, true});
    masked->drawNode(nail);
    renderer()->setColorMask(engine::ColorMask{});
    masked->end();

    // Nail texel (114, 63 from the top) lies on the soft edge and on texture pixel (434, 512).
    const int maskAlpha = alphaAt(nailShape, 114, 63);
    ASSERT_GT(maskAlpha, 60);
    ASSERT_LT(maskAlpha, 200);
    const int holeAlpha = 255 - maskAlpha;

    const auto pixels = masked->readPixels();
    EXPECT_EQ(texel(pixels, 384, 512).a, 0);
    EXPECT_NEAR(texel(pixels, 434, 512).a, holeAlpha, 2);
    EXPECT_THAT(texel(pixels, 384 + 70, 512), IsColor(kGreen, 0));

    engine::Scene* scene = runScene();
    scene->addChild(cover("red.png"));
    scene->addChild(masked);
    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({384.5f, 512.5f}), IsColor(kRed, 2));
    EXPECT_THAT(frame.at({384.5f + 20, 512.5f}), IsColor(kRed, 2));
    EXPECT_THAT(frame.at({384.5f + 70, 512.5f}), IsColor(kGreen, 2));
    EXPECT_THAT(frame.at({20, 20}), IsColor(kGreen, 2));
    // Source alpha blending: green weighted by the hole's alpha, red by the rest.
    const Rgba edge{static_cast<uint8_t>(255 - holeAlpha), static_cast<uint8_t>(holeAlpha), 0, 255};
    EXPECT_THAT(frame.at({434.5f, 512.5f}), IsColor(edge, 3));
}

// The capture's cut: the mask copied with (one, zero), then the picture scaled by the mask's alpha.
TEST_F(MaskTest, DestinationAlphaKeepsThePictureOnlyInsideTheMask) {
    const Image maskShape = softDisc(32, 8, 12);
    writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
    writePicture("mask.png", maskShape);
    auto picture = Sprite::create("quarters.png");
    auto mask = Sprite::create("mask.png");
    mask->setPosition(16, 16);
    mask->setBlendFunc(BlendFunc::opaque());
    picture->setPosition(16, 16);
    picture->setBlendFunc({blend::kDstAlpha, blend::kZero});

    auto cut = RenderTexture::create(32, 32);
    cut->begin();
    cut->drawNode(mask);
    cut->drawNode(picture);
    cut->end();

    const auto pixels = cut->readPixels();
    // Inside: the picture's four colours around the centre, fully opaque.
    EXPECT_THAT(texel(pixels, 12, 19), IsColor(kRed, 0));
    EXPECT_THAT(texel(pixels, 19, 19), IsColor(kGreen, 0));
    EXPECT_THAT(texel(pixels, 12, 12), IsColor(kBlue, 0));
    EXPECT_THAT(texel(pixels, 19, 12), IsColor(kWhite, 0));
    // Outside: nothing; on the soft edge: the picture's colour at the mask's alpha.
    EXPECT_THAT(texel(pixels, 1, 1), IsColor(kClear, 0));
    EXPECT_THAT(texel(pixels, 30, 30), IsColor(kClear, 0));
    const int edgeAlpha = alphaAt(maskShape, 26, 15);  // texel (26, 16 from the bottom)
    ASSERT_GT(edgeAlpha, 40);
    ASSERT_LT(edgeAlpha, 215);
    EXPECT_THAT(texel(pixels, 26, 16), IsColor((Rgba{0, 255, 0, static_cast<uint8_t>(edgeAlpha)}), 3));
}

}  // namespace
}  // namespace rendertest
