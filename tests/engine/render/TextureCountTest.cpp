/*
 * Checks the count of live textures while plain, render-target and cached pictures gain and lose
 * their holders.
 */
#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/Textures.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::RefPtr;
using engine::RenderTexture;
using engine::Sprite;
using engine::Texture;

using TextureCountTest = RenderTest;

TEST_F(TextureCountTest, CountsEveryKindOfPictureUntilItsLastHolderLetsGo) {
    // Expectations are relative to this number, so textures alive before the test do not matter.
    const size_t before = Texture::getLiveCount();
    RefPtr<Texture> plain = Texture::fromPixels(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4);
    EXPECT_EQ(Texture::getLiveCount(), before + 1);

    RefPtr<RenderTexture> canvas = RenderTexture::create(16, 16);
    EXPECT_EQ(Texture::getLiveCount(), before + 2);
    // A sprite of the render texture's picture keeps the picture after the render texture goes.
    RefPtr<Sprite> shown = Sprite::fromTexture(canvas->getTexture());
    // The sprite still holds the picture, so the count drops only when the sprite goes as well.
    canvas.reset();
    EXPECT_EQ(Texture::getLiveCount(), before + 2);
    shown.reset();
    EXPECT_EQ(Texture::getLiveCount(), before + 1);
    plain.reset();
    EXPECT_EQ(Texture::getLiveCount(), before);
}

TEST_F(TextureCountTest, CachedPicturesStayCountedUntilTheCacheDropsThem) {
    writePicture("dot.png", solidPicture(2, 2, kRed));
    const size_t before = Texture::getLiveCount();
    { auto sprite = Sprite::create("dot.png"); }
    // The sprite died with its block, so the one picture still counted is held by the cache.
    EXPECT_EQ(Texture::getLiveCount(), before + 1);
    // Removes the last holder, which brings the count back to where it started.
    engine::Textures::getInstance()->remove("dot.png");
    EXPECT_EQ(Texture::getLiveCount(), before);
}

}  // namespace
}  // namespace rendertest
