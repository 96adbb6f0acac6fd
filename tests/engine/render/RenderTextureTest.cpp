#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::RenderTexture;
using engine::Sprite;

using RenderTextureTest = RenderTest;

TEST_F(RenderTextureTest, TextureIsUpsideDownAndItsOwnSpriteUpright) {
    writePicture("halves.png", quarterPicture(64, kRed, kRed, kBlue, kBlue));  // red above blue
    auto canvas = RenderTexture::create(64, 64);
    auto picture = Sprite::create("halves.png");
    picture->setPosition(32, 32);
    canvas->begin();
    canvas->drawNode(picture);
    canvas->end();
    EXPECT_EQ(picture->getParent(), nullptr);

    engine::Scene* scene = runScene();
    auto plain = Sprite::fromTexture(canvas->getTexture());
    plain->setPosition(100, 100);
    auto flipped = Sprite::fromTexture(canvas->getTexture());
    flipped->setFlippedY(true);
    flipped->setPosition(300, 100);
    canvas->setPosition(500, 100);
    scene->addChild(plain);
    scene->addChild(flipped);
    scene->addChild(canvas);

    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({100, 116}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({100, 84}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({300, 116}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({300, 84}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({500, 116}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({500, 84}), IsColor(kBlue, 0));
}

TEST_F(RenderTextureTest, NodesKeepTheirOwnTransformInTexturePixels) {
    writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
    auto canvas = RenderTexture::create(128, 64);
    canvas->setPosition(400, 600);  // where the texture is shown plays no part in what goes into it
    runScene()->addChild(canvas);
    auto picture = Sprite::create("quarters.png");
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(10, 20);
    picture->setScale(0.5f);
    canvas->begin();
    canvas->drawNode(picture);
    canvas->end();

    const auto image = canvas->readPixels();
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);
    EXPECT_THAT(texel(image, 11, 21), IsColor(kBlue, 0));
    EXPECT_THAT(texel(image, 41, 51), IsColor(kGreen, 0));
    EXPECT_THAT(texel(image, 9, 21), IsColor(kClear, 0));
    EXPECT_THAT(texel(image, 42, 21), IsColor(kClear, 0));
    EXPECT_THAT(texel(image, 11, 52), IsColor(kClear, 0));

    const Frame frame = drawFrame();
    const Vec2 corner{400 - 64, 600 - 32};
    EXPECT_THAT(frame.at(corner + Vec2(11.5f, 21.5f)), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at(corner + Vec2(41.5f, 51.5f)), IsColor(kGreen, 0));
}

TEST_F(RenderTextureTest, BeginKeepsWhatIsThereAndClearingReplacesIt) {
    writePicture("dot.png", solidPicture(8, 8, kRed));
    auto canvas = RenderTexture::create(32, 32);
    auto dot = Sprite::create("dot.png");
    dot->setAnchorPoint(Vec2(0, 0));
    dot->setPosition(4, 4);

    canvas->clearAndBegin(0, 0, 1, 1);
    canvas->end();
    canvas->begin();
    canvas->drawNode(dot);
    canvas->end();
    auto pixels = canvas->readPixels();
    EXPECT_THAT(texel(pixels, 5, 5), IsColor(kRed, 0));
    EXPECT_THAT(texel(pixels, 20, 20), IsColor(kBlue, 0));

    canvas->clearAndBegin(0, 1, 0, 0.5f);
    canvas->end();
    pixels = canvas->readPixels();
    EXPECT_THAT(texel(pixels, 5, 5), IsColor((Rgba{0, 255, 0, 128}), 1));
    // Shown over red, the half-transparent green mixes half and half.
    writePicture("red.png", solidPicture(32, 32, kRed));
    engine::Scene* scene = runScene();
    auto below = Sprite::create("red.png");
    below->setPosition(100, 100);
    scene->addChild(below);
    canvas->setPosition(100, 100);
    scene->addChild(canvas);
    EXPECT_THAT(drawFrame().at({100, 100}), IsColor((Rgba{127, 128, 0, 255}), 2));

    canvas->clear(1, 1, 1, 1);
    pixels = canvas->readPixels();
    EXPECT_THAT(texel(pixels, 5, 5), IsColor(kWhite, 0));
    EXPECT_THAT(texel(pixels, 31, 31), IsColor(kWhite, 0));
}

// A new render texture may get the storage of one gone before it: it still starts fully transparent,
// including when that happens in the middle of drawing with colour writes narrowed.
TEST_F(RenderTextureTest, ANewTextureStartsTransparentWhenItReusesTheStorageOfOneGone) {
    for (int round = 0; round < 3; ++round) {
        auto used = RenderTexture::create(32, 32);
        used->clearAndBegin(1, 0, 0, 1);
        used->end();
        ASSERT_THAT(texel(used->readPixels(), 3, 3), IsColor(kRed, 0));
    }
    auto fresh = RenderTexture::create(32, 32);
    const auto image = fresh->readPixels();
    ASSERT_EQ(image.width, 32);
    EXPECT_THAT(texel(image, 3, 3), IsColor(kClear, 0));
    EXPECT_THAT(texel(image, 31, 31), IsColor(kClear, 0));

    // Made while an alpha-only mask is in force (as the mask node draws): cleared whole all the same,
    // and the mask still holds for what follows.
    {
        auto used = RenderTexture::create(16, 16);
        used->clearAndBegin(0, 0, 1, 1);
        used->end();
        used->readPixels();
    }
    writePicture("red.png", solidPicture(16, 16, kRed));
    auto red = Sprite::create("red.png");
    red->setPosition(8, 8);
    red->setBlendFunc(engine::BlendFunc::opaque());
    engine::Renderer* renderer = director()->getRenderer();
    auto outer = RenderTexture::create(16, 16);
    auto inner = RenderTexture::create(16, 16);
    outer->clearAndBegin(0, 1, 0, 1);
    renderer->setColorMask(engine::ColorMask{false, false, false, true});
    inner->begin();
    inner->end();
    outer->drawNode(red);
    renderer->setColorMask(engine::ColorMask{});
    outer->end();
    EXPECT_THAT(texel(inner->readPixels(), 8, 8), IsColor(kClear, 0));
    EXPECT_THAT(texel(outer->readPixels(), 8, 8), IsColor(kGreen, 0));
}

// Render textures made afresh in one frame (no spare of their size) leave spares of it made in the next
// frames, one a frame, so the same number made again takes them; each still starts transparent.
TEST_F(RenderTextureTest, TexturesMadeAfreshLeaveSparesMadeAheadForTheNextOnes) {
    runScene();
    stepFrames(1);  // drawn whole: spares come after frames that are not
    const auto made = [](int count) {
        std::vector<engine::RefPtr<RenderTexture>> textures;
        for (int i = 0; i < count; ++i) {
            textures.push_back(RenderTexture::create(48, 40));
            textures.back()->begin();
            textures.back()->end();
        }
        return textures;
    };
    const size_t before = engine::Texture::getFreshRenderTargetCount();
    const auto first = made(3);
    for (const auto& t : first) t->readPixels();
    EXPECT_EQ(engine::Texture::getFreshRenderTargetCount(), before + 3);
    EXPECT_TRUE(engine::Texture::isSpareRenderTargetWanted());
    // The next frame makes none (they may have been wanted in it), then one a frame.
    stepFrames(3);
    EXPECT_TRUE(engine::Texture::isSpareRenderTargetWanted());
    stepFrames(1);
    EXPECT_FALSE(engine::Texture::isSpareRenderTargetWanted());

    const auto second = made(3);
    for (const auto& t : second) {
        const auto image = t->readPixels();
        EXPECT_THAT(texel(image, 0, 0), IsColor(kClear, 0));
        EXPECT_THAT(texel(image, 47, 39), IsColor(kClear, 0));
    }
    EXPECT_EQ(engine::Texture::getFreshRenderTargetCount(), before + 3)
        << "the second three were made afresh";
}

// Asked ahead, spares count those kept already and come one a frame; the textures then take them.
TEST_F(RenderTextureTest, StorageAskedAheadIsMadeOverTheNextFramesAndTakenReady) {
    runScene();
    stepFrames(1);  // drawn whole: spares come after frames that are not
    const size_t before = engine::Texture::getFreshRenderTargetCount();
    auto first = RenderTexture::create(40, 24);  // made afresh: a spare of its size follows
    first->readPixels();
    stepFrames(2);
    ASSERT_FALSE(engine::Texture::isSpareRenderTargetWanted());
    RenderTexture::prepareAhead(40, 24, 3);
    stepFrames(1);                        // the frame that asked makes none
    director()->setIdleFrameSkip(false);  // every frame drawn, in part where nothing changed
    director()->getRenderer()->redrawFully();
    stepFrames(2);  // nor one drawn whole; the next makes one
    EXPECT_TRUE(engine::Texture::isSpareRenderTargetWanted()) << "two were wanted, made one a frame";
    stepFrames(1);
    EXPECT_FALSE(engine::Texture::isSpareRenderTargetWanted()) << "the one kept counts";
    std::vector<engine::RefPtr<RenderTexture>> taken;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(RenderTexture::create(40, 24));
        EXPECT_THAT(texel(taken.back()->readPixels(), 39, 23), IsColor(kClear, 0));
    }
    EXPECT_EQ(engine::Texture::getFreshRenderTargetCount(), before + 1);
}

TEST_F(RenderTextureTest, NestedTexturesReturnToTheOuterOne) {
    writePicture("dot.png", solidPicture(8, 8, kBlue));
    auto outer = RenderTexture::create(64, 64);
    auto inner = RenderTexture::create(16, 16);
    auto dot = Sprite::create("dot.png");
    dot->setAnchorPoint(Vec2(0, 0));

    outer->clearAndBegin(1, 0, 0, 1);
    inner->clearAndBegin(0, 1, 0, 1);
    inner->end();
    outer->drawNode(dot);
    outer->end();

    auto pixels = outer->readPixels();
    EXPECT_THAT(texel(pixels, 4, 4), IsColor(kBlue, 0));
    EXPECT_THAT(texel(pixels, 12, 12), IsColor(kRed, 0));
    EXPECT_THAT(texel(pixels, 60, 60), IsColor(kRed, 0));
    pixels = inner->readPixels();
    EXPECT_THAT(texel(pixels, 4, 4), IsColor(kGreen, 0));
}

TEST_F(RenderTextureTest, SavedPictureIsUprightWithStraightAlpha) {
    writePicture("half.png", solidPicture(64, 64, {200, 100, 50, 128}));
    auto canvas = RenderTexture::create(768, 1024);
    auto picture = Sprite::create("half.png");
    picture->setAnchorPoint(Vec2(0, 1));
    picture->setPosition(0, 1024);  // the top left corner
    canvas->begin();
    canvas->drawNode(picture);
    canvas->end();

    int calls = 0;
    bool succeeded = false;
    std::string savedPath;
    canvas->saveToFile("Image_Save.png", engine::ImageFormat::Png, true,
                       [&](RenderTexture* texture, const std::string& path, bool success) {
                           ++calls;
                           succeeded = success;
                           savedPath = path;
                           EXPECT_EQ(texture, canvas.get());
                       });
    EXPECT_EQ(calls, 0);
    RenderTexture::waitForPendingSaves();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(savedPath, engine::Files::getInstance()->getWritableDirectory() + "Image_Save.png");

    const auto image = engine::loadPng(savedPath);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 768);
    ASSERT_EQ(image->height, 1024);
    EXPECT_THAT(texel(*image, 0, 1023), IsColor((Rgba{200, 100, 50, 128}), 2));
    EXPECT_THAT(texel(*image, 63, 960), IsColor((Rgba{200, 100, 50, 128}), 2));
    EXPECT_THAT(texel(*image, 64, 1023), IsColor(kClear, 0));
    EXPECT_THAT(texel(*image, 0, 0), IsColor(kClear, 0));
    EXPECT_TRUE(log.errors().empty());
}

// Saved without alpha (as the shared picture is), each pixel keeps its straight colour and is opaque.
TEST_F(RenderTextureTest, SavedWithoutAlphaThePictureIsOpaque) {
    writePicture("half.png", solidPicture(64, 64, {200, 100, 50, 128}));
    auto canvas = RenderTexture::create(768, 1024);
    auto picture = Sprite::create("half.png");
    picture->setAnchorPoint(Vec2(0, 1));
    picture->setPosition(0, 1024);
    canvas->begin();
    canvas->drawNode(picture);
    canvas->end();
    bool succeeded = false;
    std::string savedPath;
    canvas->saveToFile("opaque.png", engine::ImageFormat::Png, false,
                       [&](RenderTexture*, const std::string& path, bool success) {
                           succeeded = success;
                           savedPath = path;
                       });
    RenderTexture::waitForPendingSaves();
    ASSERT_TRUE(succeeded);
    const auto image = engine::loadPng(savedPath);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 768);
    EXPECT_THAT(texel(*image, 10, 1013), IsColor((Rgba{200, 100, 50, 255}), 2));
    EXPECT_THAT(texel(*image, 100, 323), IsColor((Rgba{0, 0, 0, 255}), 0));
}

TEST_F(RenderTextureTest, SaveCallbackRunsOnTheMainThreadAfterAFrame) {
    runScene();
    auto canvas = RenderTexture::create(64, 64);
    canvas->clearAndBegin(1, 0, 0, 1);
    canvas->end();
    int calls = 0;
    std::thread::id callbackThread;
    canvas->saveToFile("shot.png", engine::ImageFormat::Png, true,
                       [&](RenderTexture*, const std::string&, bool ok) {
                           ++calls;
                           EXPECT_TRUE(ok);
                           callbackThread = std::this_thread::get_id();
                       });
    // Encoding takes its own time; frames keep coming until it is done.
    for (int frame = 0; frame < 1000 && calls == 0; ++frame) {
        director()->step(1.0f / 60.0f);
        if (calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    RenderTexture::waitForPendingSaves();
    EXPECT_EQ(calls, 1);
}

// Runs no clock paces: a save calls back at the end of the kSaveLagFrames-th frame after the one that
// read it, never sooner even when written long before, and saves call back in the order they were
// started.
TEST_F(RenderTextureTest, SavesAtAFixedLagCallBackThatManyFramesAfterTheFrameThatReadThemInOrder) {
    runScene();
    RenderTexture::setSaveTiming(RenderTexture::SaveTiming::AfterFixedFrames);
    // Back to the default however the test ends, for the tests after it in this process.
    struct DefaultTiming {
        ~DefaultTiming() { RenderTexture::setSaveTiming(RenderTexture::SaveTiming::Background); }
    } restore;
    constexpr unsigned kLag = RenderTexture::kSaveLagFrames;
    auto canvas = RenderTexture::create(768, 1024);
    canvas->clear(0.2f, 0.4f, 0.6f, 1.0f);
    // The frames, counted from the first, whose steps read a save started just before them: the second
    // before the first is due, the third after it called back.
    const unsigned reads[] = {0, 5, kLag + 2};
    constexpr size_t kSaves = std::size(reads);
    const auto file = [](size_t i) {
        return engine::Files::getInstance()->getWritableDirectory() + "save-" + std::to_string(i) + ".png";
    };
    // Once its file is there a save is written, or a moment away from it; waiting for that lets a
    // callback run early show. The waiting bounds nothing: the counts below decide.
    const auto waitForFile = [](const std::string& path) {
        for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const unsigned first = director()->getTotalFrames();
    std::vector<unsigned> calledIn(kSaves, 0);
    std::vector<size_t> order;
    for (unsigned frame = 0; frame <= reads[kSaves - 1] + kLag; ++frame) {
        for (size_t i = 0; i < kSaves; ++i) {
            if (reads[i] + 1 == frame) waitForFile(file(i));
            if (reads[i] != frame) continue;
            canvas->saveToFile(file(i), engine::ImageFormat::Png, true,
                               [&, i](RenderTexture*, const std::string&, bool ok) {
                                   EXPECT_TRUE(ok);
                                   calledIn[i] = director()->getTotalFrames() - first;
                                   order.push_back(i);
                               });
        }
        director()->step(1.0f / 60.0f);
    }
    for (size_t i = 0; i < kSaves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calledIn[i], reads[i] + kLag) << "the callback ran in another frame";
        EXPECT_TRUE(engine::loadPng(file(i)));
    }
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2}));

    // Waiting for the saves does not wait for their frame.
    bool waitedFor = false;
    canvas->saveToFile(file(0), engine::ImageFormat::Png, true,
                       [&](RenderTexture*, const std::string&, bool) { waitedFor = true; });
    director()->step(1.0f / 60.0f);
    EXPECT_FALSE(waitedFor);
    RenderTexture::waitForPendingSaves();
    EXPECT_TRUE(waitedFor);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(RenderTextureTest, SaveThatCannotBeWrittenCallsBackWithFailure) {
    std::ofstream(root() / "occupied") << "a file where the folder should be";
    engine::Files::getInstance()->setWritableDirectory((root() / "occupied").string());
    auto canvas = RenderTexture::create(768, 1024);
    int calls = 0;
    bool succeeded = true;
    canvas->saveToFile("Image_Save.png", engine::ImageFormat::Png, true,
                       [&](RenderTexture*, const std::string&, bool success) {
                           ++calls;
                           succeeded = success;
                       });
    RenderTexture::waitForPendingSaves();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(log.errorsMentioning("Image_Save.png"), 1u);
}

}  // namespace
}  // namespace rendertest
