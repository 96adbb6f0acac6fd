// The nail editor's mask drawn through its underlay: the same frame to the byte as the mask blended over
// the whole window, in every state of the editor and on every screen shape, for about a screen less fill.
#include <gtest/gtest.h>

#include <string>

#include "HandsFixture.h"
#include "NodeMask.h"
#include "engine/render/Redraw.h"
#include "engine/render/Renderer.h"

namespace glimmora::test {
namespace {

using engine::Rect;
using engine::Vec2;

struct Shape {
    const char* name;
    int width;
    int height;
    // Screens of fill the underlay saves at least. On a tall screen the squeezed view leaves the top of
    // the window beyond the mask's picture, and the background is drawn whole below the picture as
    // well: the count gains nothing there (llvmpipe leaves out what the opaque picture hides, so the
    // frame is still faster).
    double saved;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class EditorMask : public HandsFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    void SetUp() override {
        openHandsView(HarnessOptions{GetParam().width, GetParam().height});
        tapNail(true, 3);
        ASSERT_TRUE(view->isEditorOpen());
        harness->wait(0.1);
    }
    void TearDown() override { NodeMask::setUnderlayEnabled(true); }

    struct Drawn {
        enginetest::Frame frame;
        double filled = 0;
    };
    // The frame as the game stands, drawn again without a step.
    static Drawn drawNow(bool underlay) {
        NodeMask::setUnderlayEnabled(underlay);
        auto* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        renderer->setMeasureFill(true);
        director->drawScene();
        renderer->setMeasureFill(false);
        NodeMask::setUnderlayEnabled(true);
        return {enginetest::Frame::read(*director->getView()), renderer->getFilledPixels()};
    }
    // The same pixels either way, and with the underlay the fill the shape saves.
    void expectTheSameFrame(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(mask, nullptr);
        Rect area;
        ASSERT_TRUE(mask->getClipArea(area));
        // Round the nail's box, a few units wider.
        const Rect nailBox = editor->nailStencil->getBoundingBox();
        EXPECT_LE(area.getMinX(), nailBox.getMinX());
        EXPECT_GE(area.getMinX(), nailBox.getMinX() - 4);
        EXPECT_GE(area.getMaxY(), nailBox.getMaxY());
        EXPECT_LE(area.getMaxY(), nailBox.getMaxY() + 4);

        const Drawn with = drawNow(true);
        const Drawn without = drawNow(false);
        ASSERT_EQ(with.frame.pixels.size(), without.frame.pixels.size());
        EXPECT_EQ(changedPixels(Picture{with.frame}, Picture{without.frame}), 0u);
        const double screen = static_cast<double>(with.frame.width) * with.frame.height;
        EXPECT_GT((without.filled - with.filled) / screen, GetParam().saved);
    }
};

TEST_P(EditorMask, EveryStateOfTheEditorShowsTheSamePixelsWithTheUnderlay) {
    expectTheSameFrame("a bare nail");

    // Paint far outside the nail, and across its outline, with each brush.
    openTool(1);
    choose(editor->polish1Items[4]);
    harness->drag({40, 260}, {730, 960}, 30);
    harness->drag({262, 413}, {503, 814}, 20);
    expectTheSameFrame("polish in and out of the nail");
    openTool(2);
    choose(editor->polish2Items[6]);
    harness->drag({250, 820}, {520, 400}, 16);
    openTool(3);
    choose(editor->polish3Items[2]);
    harness->down({240, 600});
    harness->move({400, 700});
    harness->move({560, 500});
    expectTheSameFrame("a glitter stroke under way, its sparkles on");
    harness->up({560, 500});

    // Prints half off the nail at its corners and edges, a pattern, gems dragged off the nail.
    stamp(3, 4, {{264, 415}, {500, 415}, {264, 810}, {500, 810}, {382, 812}});
    expectTheSameFrame("prints at the edges");
    openTool(5);
    choose(editor->patternItems[3]);
    addDiamond(2);
    addDiamond(5);
    harness->drag(pressPoint(editor->getChildByTag(editor->nextClipartTag - 1)), {700, 900}, 6);
    harness->wait(0.6);
    expectTheSameFrame("a pattern and gems");

    // The design goes onto the hand and comes back; a lost context brings every picture back.
    closeNail();
    harness->wait(0.3);
    tapNail(true, 3);
    ASSERT_TRUE(view->isEditorOpen());
    harness->wait(0.1);
    expectTheSameFrame("the nail opened again");
    ASSERT_TRUE(harness->loseContext());
    harness->frames(1);
    expectTheSameFrame("after a lost context");
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorMask,
                         ::testing::Values(Shape{"design", 768, 1024, 0.7}, Shape{"tall", 720, 1280, -0.5},
                                           Shape{"small", 600, 800, 0.7}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });

}  // namespace
}  // namespace glimmora::test
