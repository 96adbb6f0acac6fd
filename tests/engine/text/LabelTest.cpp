/*
 * Checks how Label measures, wraps, aligns and draws text. Most tests need no graphics context:
 * they read the pixels that the label's texture keeps in memory, and inkOf reduces these to a
 * bounding box that is compared with the content size. Measures are mostly checked against those
 * of other labels or within wide limits, because they depend on the font in use. The last test
 * renders a label through the director and reads the frame back.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "EngineTest.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/view/HeadlessView.h"
#include "engine/view/View.h"

namespace texttest {
namespace {

using engine::HorizontalAlign;
using engine::Label;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using engine::VerticalAlign;

constexpr const char* kFont = "font64.ttf";

// A running scene on a context-less view, with the machine's font as the game's.
class LabelTest : public enginetest::ContextlessSceneTest {
  protected:
    enginetest::FontAssets fonts_;
};

// Bounds of the inked pixels in rows [0, rows) of a label's texture, top row first.
struct Ink {
    // The starting values describe an empty box that the first inked pixel replaces on all sides.
    // The centres mean something only when any() is true.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
    // The bounds are inclusive, hence the + 1: ink in columns 0 to 9 has its centre at (0 + 9 + 1)
    // / 2 = 5.
    float centreX() const { return (minX + maxX + 1) / 2.0f; }
    float centreY() const { return (minY + maxY + 1) / 2.0f; }
};

// A row limit beyond the texture is cut to its height, so 1 << 30 asks for all of it. A label
// without a texture gives an empty box.
Ink inkOf(const Label& label, int rows) {
    Ink ink;
    const engine::Texture* texture = label.getTexture();
    if (!texture) return ink;
    const auto& px = texture->getPixels();
    const int w = texture->getWidth();
    for (int y = 0; y < std::min(rows, texture->getHeight()); ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are four bytes with alpha last: in a texture 10 wide, the pixel at x 2, y 1
            // has its alpha at 12 * 4 + 3 = 51.
            if (px[static_cast<size_t>(y * w + x) * 4 + 3] == 0) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// A failed ASSERT leaves this helper only; the calling test goes on.
void expectTextureMatchesContent(const Label& label) {
    ASSERT_NE(label.getTexture(), nullptr);
    EXPECT_EQ(label.getTexture()->getWidth(), static_cast<int>(label.getContentSize().width));
    EXPECT_EQ(label.getTexture()->getHeight(), static_cast<int>(label.getContentSize().height));
}

TEST_F(LabelTest, EachLineAddsOneLineHeightAndTheWidestLineSetsTheWidth) {
    RefPtr<Label> one = Label::create("Are you sure you want to choose", kFont, 40);
    RefPtr<Label> two = Label::create("Are you sure\nyou want to choose", kFont, 40);
    const Size oneSize = one->getContentSize();
    const Size twoSize = two->getContentSize();
    EXPECT_GE(oneSize.height, 40.0f);
    EXPECT_LE(oneSize.height, 60.0f);
    // Exact on purpose: the height is a whole number of line heights, with no extra gap between
    // lines.
    EXPECT_EQ(twoSize.height, 2 * oneSize.height);
    EXPECT_LT(twoSize.width, oneSize.width);
    // "you want to choose" is the wider of the two lines and more than half of the full sentence,
    // so taking the width from the first line would fail here.
    EXPECT_GT(twoSize.width, oneSize.width / 2);
    expectTextureMatchesContent(*two);

    // White coverage with premultiplied alpha: the node colour does the tinting.
    const auto& px = two->getTexture()->getPixels();
    bool inked = false;
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_TRUE(px[i] == px[i + 3] && px[i + 1] == px[i + 3] && px[i + 2] == px[i + 3])
            << "pixel " << i / 4;
        // At least one fully covered pixel must exist, or a blank texture would pass the channel
        // check above.
        inked = inked || px[i + 3] == 255;
    }
    EXPECT_TRUE(inked);
}

TEST_F(LabelTest, ChangingTheTextOrTheSizeLaysTheLabelOutAgain) {
    RefPtr<Label> label = Label::create("Hi", kFont, 40);
    const Size small = label->getContentSize();

    label->setText("Hi there");
    EXPECT_GT(label->getContentSize().width, small.width);
    EXPECT_EQ(label->getContentSize().height, small.height);
    expectTextureMatchesContent(*label);

    label->setText("Hi\nthere");
    EXPECT_EQ(label->getContentSize().height, 2 * small.height);

    label->setText("Hi");
    label->setFontSize(80);
    // Doubling the font size need not double the measures to the pixel, hence the small tolerances
    // here and for the width.
    EXPECT_NEAR(label->getContentSize().height, 2 * small.height, 2.0f);
    EXPECT_NEAR(label->getContentSize().width, 2 * small.width, 3.0f);
    expectTextureMatchesContent(*label);
}

// A size that cannot be drawn is refused with an error line; the label keeps the size it has.
TEST_F(LabelTest, UnusableFontSizesAreRefused) {
    RefPtr<Label> label = Label::create("Hi", kFont, 40);
    const Size size = label->getContentSize();
    // NaN is listed because every ordered comparison with it is false, so a plain check for size
    // <= 0 would let it through.
    for (float refused : {0.0f, -8.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(refused);
        log.clear();
        label->setFontSize(refused);
        EXPECT_EQ(log.errorsMentioning("setFontSize"), 1u);
        EXPECT_EQ(label->getFontSize(), 40.0f);
        EXPECT_EQ(label->getContentSize(), size);
    }
}

TEST_F(LabelTest, AFixedWidthWrapsAtSpaces) {
    const float lineHeight = Label::create("x", kFont, 40)->getContentSize().height;
    RefPtr<Label> label =
        Label::create("Are you sure you want to choose another kind of nail?", kFont, 40, Size(300, 0));
    // The width is the one asked for, even if no line fills it, while the height of 0 leaves the
    // label free to grow downwards.
    EXPECT_EQ(label->getContentSize().width, 300.0f);
    const float lines = label->getContentSize().height / lineHeight;
    EXPECT_GE(lines, 3.0f);
    EXPECT_EQ(lines, std::floor(lines));
    EXPECT_LE(inkOf(*label, 1 << 30).maxX, 299);
}

// One alignment to try. An empty Size lets the text determine the box; alongX selects the axis on
// which the ink is measured.
struct AlignCase {
    const char* name;
    Size dimensions;
    HorizontalAlign h;
    VerticalAlign v;
    bool alongX;
    float centre;  // expected centre of the ink, as a fraction of the label's width or height
};

class LabelAlignTest : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

// Horizontal cases: where the narrow first line lies against the wide second one.
// Vertical cases: where one line lies in a taller box.
TEST_P(LabelAlignTest, TheTextSitsWhereTheAlignmentPutsIt) {
    const AlignCase& c = GetParam();
    RefPtr<Label> label = Label::create(c.alongX ? "i\nWWWWWW" : "Hi", kFont, 40, c.dimensions, c.h, c.v);
    const Size size = label->getContentSize();
    // The two lines are equally high, so the upper half holds just the narrow "i". With the wide
    // second line included, the ink would be centred under each alignment.
    const Ink ink =
        inkOf(*label, c.alongX ? static_cast<int>(size.height / 2) : static_cast<int>(size.height));
    ASSERT_TRUE(ink.any());
    const float at = c.alongX ? ink.centreX() / size.width : ink.centreY() / size.height;
    EXPECT_NEAR(at, c.centre, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelAlignTest,
    ::testing::Values(
        AlignCase{"Left", Size(), HorizontalAlign::Left, VerticalAlign::Top, true, 0.02f},
        AlignCase{"Center", Size(), HorizontalAlign::Center, VerticalAlign::Top, true, 0.5f},
        AlignCase{"Right", Size(), HorizontalAlign::Right, VerticalAlign::Top, true, 0.98f},
        AlignCase{"Top", Size(300, 240), HorizontalAlign::Left, VerticalAlign::Top, false, 0.1f},
        AlignCase{"Middle", Size(300, 240), HorizontalAlign::Left, VerticalAlign::Center, false, 0.5f},
        AlignCase{"Bottom", Size(300, 240), HorizontalAlign::Left, VerticalAlign::Bottom, false, 0.9f}),
    [](const auto& p) { return std::string(p.param.name); });

class LabelBadFontTest : public LabelTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is a font file that cannot be used, either absent or unreadable as a font.
TEST_P(LabelBadFontTest, LogsOneErrorAndShowsNothingUntilAUsableFontIsSet) {
    const std::string font = GetParam();
    log.clear();
    RefPtr<Label> label = Label::create("Hello", font, 40);
    ASSERT_NE(label, nullptr);
    label->setText("Hello\nagain");
    label->setFontSize(50);
    // Visiting the label without a texture must neither fail nor log, so creation, both changes
    // and the visit together leave one error.
    label->visit(nullptr, engine::AffineTransform::identity());

    const auto errors = log.at(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find(font), std::string::npos) << errors[0].message;
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getFontFile(), font);  // kept, though nothing can be drawn with it
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);

    label->setFontFile(kFont);
    EXPECT_TRUE(label->hasFont());
    // The text and size set while the font was unusable have been kept: the label now matches one
    // created with them directly.
    EXPECT_EQ(label->getContentSize().height,
              Label::create("Hello\nagain", kFont, 50)->getContentSize().height);
    EXPECT_EQ(log.at(engine::LogLevel::Error).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Label, LabelBadFontTest, ::testing::Values("no-such-font.ttf", "broken.ttf"),
                         [](const auto& p) { return std::string(p.index == 0 ? "Missing" : "Broken"); });

// Drawn for real: the glyphs take the node's colour, the right way up, where the label stands.
TEST_F(LabelTest, DrawsInItsNodeColourOnTheHeadlessView) {
    // Creation gives null where no context can be had; the test is then skipped, not failed.
    engine::RefPtr<engine::HeadlessView> view = engine::HeadlessView::create("label", 200, 100);
    if (!view) GTEST_SKIP() << "no OpenGL ES context on this machine";
    director()->setView(view);
    RefPtr<Label> label = Label::create("T", kFont, 40);
    label->setColor(engine::Rgb{255, 0, 0});
    // The anchor is the label's top-left corner, and y grows upwards in the scene, so the label
    // hangs down from the top edge of the 100-high view.
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(0, 100);  // top-left corner
    scene_->addChild(label);
    stepFrames(1);

    const enginetest::Frame frame = enginetest::Frame::read(*view);
    const int w = frame.width;
    const int h = frame.height;
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 100);
    // Counts the strongly red pixels of each row, giving a profile of the letter from top to
    // bottom.
    std::vector<int> redPerRow(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Rgba p = frame.pixel(x, y);
            ASSERT_LT(p.g, 8) << "only red is drawn, at " << x << "," << y;
            // Leaves out the background and the soft edges of the glyph; what remains must lie
            // near the top-left corner.
            if (p.r <= 200) continue;
            ++redPerRow[static_cast<size_t>(y)];
            EXPECT_LT(x, 40);
            EXPECT_LT(y, 50);
        }
    }
    const auto first = std::find_if(redPerRow.begin(), redPerRow.end(), [](int n) { return n > 0; });
    const auto last = std::find_if(redPerRow.rbegin(), redPerRow.rend(), [](int n) { return n > 0; });
    // Also covers last: if the forward search finds an inked row, the backward one does too, so
    // both can be read below.
    ASSERT_NE(first, redPerRow.end());
    // The first inked row crosses the wide bar and the last one the narrow stem. Drawn upside
    // down, the two counts would change places.
    EXPECT_GT(*first, 3 * *last) << "the bar of the T is at the top";
}

}  // namespace
}  // namespace texttest
