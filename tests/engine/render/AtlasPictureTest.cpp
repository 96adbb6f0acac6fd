// Pictures cut from an atlas page draw the same pixels as the same pictures of their own, in one draw
// for the page; a missing or broken atlas costs one error line and the pictures load one by one.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Textures.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Sprite;

using AtlasPictureTest = RenderTest;

// Colours and alpha that change from texel to texel, so any other sampling shows.
Image busyPicture(int width, int height, int seed) {
    Image image = solidPicture(width, height, kClear);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>((x * 37 + y * 11 + seed * 50) % 256);
            p[1] = static_cast<uint8_t>((x * 5 + y * 29 + seed * 90) % 256);
            p[2] = static_cast<uint8_t>((x * 13 ^ y * 7) % 256);
            p[3] = static_cast<uint8_t>(x < 2 || y < 2 ? 0 : 120 + (x * y + seed) % 136);
        }
    }
    return image;
}

// The pictures on one page, each at its place with its edge texels repeated `pad` texels around it.
struct Placed {
    std::string name;
    const Image* picture;
    int x, y;
};

Image pageOf(int width, int height, const std::vector<Placed>& placed, int pad) {
    Image page = solidPicture(width, height, kClear);
    for (const Placed& p : placed) {
        const Image& pic = *p.picture;
        for (int y = -pad; y < pic.height + pad; ++y) {
            for (int x = -pad; x < pic.width + pad; ++x) {
                const int sx = std::clamp(x, 0, pic.width - 1);
                const int sy = std::clamp(y, 0, pic.height - 1);
                const uint8_t* from = &pic.pixels[(static_cast<size_t>(sy) * pic.width + sx) * 4];
                uint8_t* to = &page.pixels[(static_cast<size_t>(p.y + y) * width + p.x + x) * 4];
                std::copy(from, from + 4, to);
            }
        }
    }
    return page;
}

struct Look {
    const char* what;
    Vec2 at;  // the first picture's centre; the second stands 100 units to its right
    float scale;
    bool flipped;
    uint8_t opacity;
};

void PrintTo(const Look& l, std::ostream* os) {
    *os << l.what;
}

class AtlasLookTest : public RenderTest, public ::testing::WithParamInterface<Look> {};

TEST_P(AtlasLookTest, APictureFromThePageDrawsTheSamePixelsInOneDraw) {
    const Image a = busyPicture(40, 30, 1);
    const Image b = busyPicture(25, 36, 2);
    writePicture("a.png", a);
    writePicture("b.png", b);
    writePicture("page.png", pageOf(80, 48, {{"a", &a, 3, 4}, {"b", &b, 50, 6}}, 2));
    std::ofstream(root() / "assets" / "page.atlas") << "page page.png 80 48\n"
                                                       "region a-on-page.png 3 4 40 30\n"
                                                       "region b-on-page.png 50 6 25 36\n";
    ASSERT_TRUE(engine::Textures::getInstance()->addAtlas("page.atlas"));
    const Look& look = GetParam();
    const auto frameOf = [&](const char* first, const char* second) {
        engine::Scene* scene = runScene();
        for (int i = 0; i < 2; ++i) {
            auto sprite = Sprite::create(i == 0 ? first : second);
            sprite->setPosition(look.at + Vec2(100.0f * static_cast<float>(i), 0));
            sprite->setScale(look.scale);
            sprite->setFlippedX(look.flipped);
            sprite->setOpacity(look.opacity);
            scene->addChild(sprite);
        }
        return drawFrame();
    };
    const Frame own = frameOf("a.png", "b.png");
    EXPECT_EQ(renderer()->getDrawCallCount(), 2u);
    const Frame paged = frameOf("a-on-page.png", "b-on-page.png");
    EXPECT_EQ(renderer()->getDrawCallCount(), 1u);
    EXPECT_TRUE(own.pixels == paged.pixels);
    EXPECT_TRUE(log.errors().empty());
}

// Upright only: a turned quad's texture coordinates are interpolated along both axes, and there a page's
// other scale and offset round a sample's weights now and then one step apart (one byte of a few
// thousand off by one), so turned pictures are left out of atlases.
const Look kLooks[] = {
    {"on whole pixels", {200, 300}, 1, false, 255},
    {"between pixels", {200.37f, 300.61f}, 1, false, 255},
    {"scaled down", {200, 300}, 0.83f, false, 255},
    {"scaled up between pixels", {200.3f, 300.5f}, 1.7f, false, 255},
    {"flipped", {200.5f, 300}, 1, true, 255},
    {"faded", {200.25f, 300}, 1, false, 128},
};

INSTANTIATE_TEST_SUITE_P(Looks, AtlasLookTest, ::testing::ValuesIn(kLooks),
                         [](const auto& lookInfo) { return caseName(lookInfo.param.what); });

// Decoded and uploaded ahead (as a screen's pictures are while the screen before it shows), an atlas's
// pictures are still regions of its page and everything draws as if loaded when asked for, with
// nothing decoded then.
TEST_F(AtlasPictureTest, PicturesDecodedAndUploadedAheadDrawTheSameAndAreNotReadAgain) {
    const Image a = busyPicture(40, 30, 1);
    const Image b = busyPicture(25, 36, 2);
    writePicture("a.png", a);
    writePicture("b.png", b);
    writePicture("page.png", pageOf(80, 48, {{"a", &a, 3, 4}}, 2));
    std::ofstream(root() / "assets" / "page.atlas") << "page page.png 80 48\n"
                                                       "region a-on-page.png 3 4 40 30\n";
    const auto frameOf = [&] {
        engine::Scene* scene = runScene();
        const char* names[] = {"a-on-page.png", "b.png"};
        for (int i = 0; i < 2; ++i) {
            auto sprite = Sprite::create(names[i]);
            sprite->setPosition(Vec2(200.5f + 100.0f * static_cast<float>(i), 300.0f));
            scene->addChild(sprite);
        }
        return drawFrame();
    };
    ASSERT_TRUE(engine::Textures::getInstance()->addAtlas("page.atlas"));
    const Frame asked = frameOf();
    EXPECT_EQ(engine::Textures::getInstance()->getColdLoads(), 2u);  // the page and b

    engine::Textures::destroyInstance();
    engine::Textures* textures = engine::Textures::getInstance();
    ASSERT_TRUE(textures->addAtlas("page.atlas"));
    textures->prefetch(std::vector<std::string>{"a-on-page.png", "b.png"});
    for (int i = 0; i < 5000 && textures->uploadPrefetched(size_t{1} << 30); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(textures->uploadPrefetched(0)) << "still decoding after five seconds";
    const Frame ahead = frameOf();
    EXPECT_EQ(textures->getColdLoads(), 0u);
    EXPECT_NE(textures->load("a-on-page.png")->getPage(), nullptr);
    EXPECT_TRUE(asked.pixels == ahead.pixels);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(AtlasPictureTest, AMissingOrBrokenAtlasCostsOneLineAndThePicturesLoadOneByOne) {
    const Image a = busyPicture(40, 30, 1);
    writePicture("a.png", a);
    writePicture("page.png", pageOf(48, 40, {{"a", &a, 4, 4}}, 2));
    struct Case {
        const char* what;
        const char* atlas;  // null: no atlas file
        bool read;          // the atlas itself is taken
        const char* line;   // in the one error line
    };
    const Case cases[] = {
        {"no atlas", nullptr, false, "cannot read atlas \"pics.atlas\""},
        {"not an atlas", "region a.png 0 0 40 30\n", false, "pics.atlas:1"},
        {"no page picture", "page gone.png 48 40\nregion a.png 4 4 40 30\n", true, "gone.png"},
        {"a page of another size", "page page.png 64 40\nregion a.png 4 4 40 30\n", true,
         "is 48x40, not 64x40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Textures::destroyInstance();
        std::filesystem::remove(root() / "assets" / "pics.atlas");
        if (c.atlas) std::ofstream(root() / "assets" / "pics.atlas") << c.atlas;
        log.clear();
        EXPECT_EQ(engine::Textures::getInstance()->addAtlas("pics.atlas"), c.read);
        const auto picture = engine::Textures::getInstance()->load("a.png");
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(c.line), std::string::npos) << log.errors()[0];
        // The picture of its own, whole.
        EXPECT_EQ(picture->getPage(), nullptr);
        EXPECT_FALSE(picture->isPlaceholder());
        EXPECT_EQ(picture->getWidth(), 40);
    }
    // A name only the broken atlas had is the placeholder, as any missing picture.
    engine::Textures::destroyInstance();
    std::ofstream(root() / "assets" / "pics.atlas")
        << "page gone.png 48 40\nregion only-there.png 4 4 40 30\n";
    EXPECT_TRUE(engine::Textures::getInstance()->addAtlas("pics.atlas"));
    EXPECT_TRUE(engine::Textures::getInstance()->load("only-there.png")->isPlaceholder());
}

}  // namespace
}  // namespace rendertest
