/*
 * Shared ground for the render tests: small pictures built in memory, colour comparison, and a
 * fixture that sets up a scratch folder and, unless a test class declines, a headless view.
 * Pictures are RGBA with straight alpha, top row first, and are written as assets so that the
 * engine loads them by name. A test with a view then runs a scene, steps a frame and reads the
 * drawn pixels back. The folders and view are set on shared engine objects, so SetUp must run
 * before a test touches them.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/HeadlessView.h"

namespace rendertest {

using engine::Image;
using engine::Rgba;
using engine::Vec2;
using enginetest::Frame;

// Each channel within `tolerance` of the expected one.
MATCHER_P2(IsColor, expected, tolerance, "") {
    // The differences are held as int so that they may be negative: 98 against 100 gives -2, which
    // passes with a tolerance of 2 and fails with 1.
    const int d[4] = {arg.r - expected.r, arg.g - expected.g, arg.b - expected.b, arg.a - expected.a};
    for (int v : d) {
        if (std::abs(v) > tolerance) return false;
    }
    return true;
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

inline Image solidPicture(int width, int height, Rgba color) {
    // Widening to size_t before multiplying keeps large sides from overflowing int.
    Image image{std::vector<uint8_t>(static_cast<size_t>(width) * height * 4), width, height};
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = color.r;
        image.pixels[i + 1] = color.g;
        image.pixels[i + 2] = color.b;
        image.pixels[i + 3] = color.a;
    }
    return image;
}

// Four quarters of distinct colours, so flips and turns show.
inline Image quarterPicture(int size, Rgba topLeft, Rgba topRight, Rgba bottomLeft, Rgba bottomRight) {
    Image image = solidPicture(size, size, kClear);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // With an odd size the middle row and column fall to the bottom and right: for 5, rows
            // 0 and 1 are top and 2 to 4 bottom.
            const Rgba c = y < size / 2 ? (x < size / 2 ? topLeft : topRight)
                                        : (x < size / 2 ? bottomLeft : bottomRight);
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

// A pixel of a read-back picture (top row first) by coordinates from its bottom left.
inline Rgba texel(const Image& image, int x, int yFromBottom) {
    // In a picture 128 wide and 64 high, x 0 at the bottom is row 63, so the index is 63 * 128 * 4
    // = 32256. Coordinates must lie inside the picture.
    const size_t i = (static_cast<size_t>(image.height - 1 - yFromBottom) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

// A white disc: opaque inside `inner`, fading to transparent at `outer` (a soft-edged nail shape).
inline Image softDisc(int size, float inner, float outer) {
    Image image = solidPicture(size, size, kClear);
    const float centre = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's middle, hence the added half, which keeps the
            // disc symmetric.
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // With inner 10 and outer 14, a distance of 13 gives 0.25, stored as 64. When both
            // radii are equal one of the first two cases applies, so the division by zero is never
            // reached.
            const float a = r <= inner ? 1.0f : r >= outer ? 0.0f : (outer - r) / (outer - inner);
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Colour stays white even where alpha is zero, as straight alpha allows; only alpha
            // carries the shape.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return image;
}

// A test name from a case's description.
inline std::string caseName(const char* description) {
    std::string name = description;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values. Different
        // descriptions can end up alike: "a b" and "a-b" both become a_b.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// A fresh director on a headless 768x1024 view, assets and the writable directory in a scratch folder,
// and every error line kept.
class RenderTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's folders. Passing the name through caseName also replaces slashes, so it stays a
        // single folder.
        root_ = std::filesystem::temp_directory_path() /
                caseName(("glimmora-render-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                          "-" + info->name())
                             .c_str());
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets");
        auto* files = engine::Files::getInstance();
        files->setAssetDirectory((root_ / "assets").string());
        files->setWritableDirectory((root_ / "writable").string());
        if (withView()) {
            view = engine::HeadlessView::create("render-test", 768, 1024);
            ASSERT_TRUE(view);
            // The design size equals the view size, so positions in a test can be read as pixels
            // of the frame.
            view->setDesignSize(768, 1024);
            director()->setView(view);
            ASSERT_NE(renderer(), nullptr);
        }
    }

    void TearDown() override {
        // The base class finishes first, while the folder still exists. Removal takes an error
        // code, so a failure there does not throw out of the teardown.
        EngineTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // SetUp asks this to decide whether to make a view; an override returning false leaves the
    // view null.
    virtual bool withView() const { return true; }

    static engine::Renderer* renderer() { return director()->getRenderer(); }

    std::filesystem::path root() const { return root_; }

    // An asset picture, given with straight alpha.
    void writePicture(const std::string& name, const Image& image) {
        // A failed assertion here leaves only this helper; the test that called it carries on with
        // the failure recorded.
        ASSERT_TRUE(
            engine::savePng((root_ / "assets" / name).string(), image.pixels, image.width, image.height));
    }

    // A running scene, drawn once so its pixels can be read.
    engine::Scene* runScene() {
        auto scene = engine::Scene::create();
        director()->runFirstScene(scene);
        // The local reference ends here, so the returned pointer relies on the director keeping
        // the running scene.
        return scene.get();
    }

    Frame drawFrame() {
        // The step has to come first, since the read takes what the view holds after drawing.
        // Needs a view.
        stepFrames(1);
        return Frame::read(*view);
    }

    engine::RefPtr<engine::HeadlessView> view;

  private:
    std::filesystem::path root_;
};

}  // namespace rendertest
