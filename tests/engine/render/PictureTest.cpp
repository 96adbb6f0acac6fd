#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Textures.h"

namespace rendertest {
namespace {

using engine::Textures;

// Pictures, the cache and render textures without any GL context.
class PictureTest : public RenderTest {
  protected:
    bool withView() const override { return false; }
};

TEST_F(PictureTest, PngKeepsStraightAlphaAndRowOrderBothWays) {
    const Image picture = quarterPicture(4, {200, 100, 50, 128}, kRed, kClear, {10, 20, 30, 1});
    const std::string path = (root() / "round.png").string();
    ASSERT_TRUE(engine::savePng(path, picture.pixels, picture.width, picture.height));
    const auto back = engine::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 4);
    EXPECT_EQ(back->pixels, picture.pixels);
}

TEST_F(PictureTest, PicturesAreSharedByNameAndPremultipliedBeforeAnyContext) {
    writePicture("half.png", solidPicture(6, 2, {200, 100, 50, 128}));
    engine::Texture* first = Textures::getInstance()->addImage("half.png");
    EXPECT_EQ(Textures::getInstance()->addImage("half.png"), first);

    auto sprite = engine::Sprite::create("half.png");
    EXPECT_EQ(sprite->getTexture(), first);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 2));
    const auto& p = first->getPixels();
    ASSERT_EQ(p.size(), 6u * 2u * 4u);
    EXPECT_THAT((Rgba{p[0], p[1], p[2], p[3]}), IsColor(Rgba{100, 50, 25, 128}, 1));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PictureTest, MissingOrBrokenPictureGivesMagentaAndOneErrorLine) {
    std::ofstream(root() / "assets" / "Broken.png") << "not a picture at all";
    writePicture("Whole.png", solidPicture(8, 8, kRed));
    {
        std::ifstream whole(root() / "assets" / "Whole.png", std::ios::binary);
        std::vector<char> head(40);
        whole.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(root() / "assets" / "Truncated.png", std::ios::binary).write(head.data(), 40);
    }
    for (const char* name : {"Missing.png", "Broken.png", "Truncated.png"}) {
        SCOPED_TRACE(name);
        engine::Texture* texture = Textures::getInstance()->addImage(name);
        ASSERT_NE(texture, nullptr);
        auto sprite = engine::Sprite::create(name);
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_TRUE(texture->isPlaceholder());
        const auto& p = texture->getPixels();
        ASSERT_FALSE(p.empty());
        EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{255, 0, 255, 255}));
        EXPECT_EQ(log.errorsMentioning(name), 1u);
    }
}

TEST_F(PictureTest, WritingWherePicturesCannotGoFailsWithAnErrorLine) {
    const std::string inMissingFolder = (root() / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(engine::savePng(inMissingFolder, solidPicture(2, 2, kRed).pixels, 2, 2));
    EXPECT_EQ(log.errorsMentioning(inMissingFolder), 1u);

    const std::string wrongSize = (root() / "short.png").string();
    EXPECT_FALSE(engine::savePng(wrongSize, std::vector<uint8_t>(12), 2, 2));
    EXPECT_EQ(log.errorsMentioning(wrongSize), 1u);
    EXPECT_FALSE(std::filesystem::exists(wrongSize));

    EXPECT_FALSE(engine::loadPng(inMissingFolder));
    EXPECT_EQ(log.errorsMentioning(inMissingFolder), 2u);
}

TEST_F(PictureTest, RenderTextureWithoutContextKnowsItsSizeAndFailsSavesAtOnce) {
    auto canvas = engine::RenderTexture::create(768, 1024);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getSprite()->getContentSize(), engine::Size(768, 1024));
    auto missing = engine::Sprite::create("Missing.png");
    canvas->begin();
    canvas->drawNode(missing);
    canvas->end();
    log.clear();

    int calls = 0;
    bool succeeded = true;
    canvas->saveToFile("Image_Save.png", engine::ImageFormat::Png, true,
                       [&](engine::RenderTexture* texture, const std::string& path, bool success) {
                           ++calls;
                           succeeded = success;
                           EXPECT_EQ(texture, canvas.get());
                           EXPECT_NE(path.find("Image_Save.png"), std::string::npos);
                       });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(log.errorsMentioning("Image_Save.png"), 1u);
    EXPECT_EQ(engine::RenderTexture::create(0, 10), nullptr);
}

}  // namespace
}  // namespace rendertest
