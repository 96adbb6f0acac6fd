/*
 * Drives a MenuPanel with touches and checks which item is selected, what runs on the lift, and
 * whether a refused touch reaches the listener beneath it. Touches enter through the view and are
 * delivered by one director step, so a check can directly follow each call. Activated tags, log
 * lines and touches that fell through collect in the fixture's members. Some tests call the touch
 * handlers themselves to bring about states outside the usual began-moved-ended order. The two-row
 * layout is tested on loose items, with no scene or panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameState.h"
#include "MenuPanel.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/view/View.h"

namespace glimmora::test {
namespace {

using engine::ImageMenuItem;
using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

struct Line {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// A plain node with a size takes the place of an image, so the menu items need no texture and the
// view can do without a graphics context.
RefPtr<Node> picture(const Size& size) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(size);
    return node;
}

// An item with a size and no callback, for the layout tests, which never touch it.
RefPtr<MenuItem> sizedItem(float width, float height) {
    RefPtr<MenuItem> item = MenuItem::create();
    item->setContentSize(Size(width, height));
    return item;
}

// A running scene on a context-less view of half the design size, so touches go through the exact-fit
// conversion, with a claiming listener on the scene below everything. A panel of three 100x80 items,
// A above B, and C right of B, sits in a holder node.
class MenuPanelTest : public ::testing::Test {
  protected:
    // The view is half the design size, so 100 design units are 50 in the view, and a touch that
    // skipped the conversion would miss its item. The panel is added last, when the scene is
    // already running, so it enters the stage at once and its own listener exists when the test
    // begins.
    void SetUp() override {
        view_ = engine::View::withoutContext("panel", 384, 512);
        view_->setDesignSize(768, 1024);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runFirstScene(scene_);
        sink_ =
            engine::addLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& m) {
                lines_.push_back({level, tag, m});
            });

        // Claims each touch that gets this far and counts its beginning, so the count shows
        // whether the panel let a touch through.
        below_ = engine::TouchListener::create();
        below_->onTouchBegan = [this](engine::Touch*) {
            ++touchesBelow_;
            return true;
        };
        director()->getDispatcher()->addListener(below_, scene_);

        items_ = {item(2001), item(2002), item(2003)};
        panel_ = MenuPanel::createWithArray(items_);
        // Three items split into a row of one and a row of two. The second row lies at 0 - 80 -
        // 100 = -180, item height plus vertical gap, and C lies at -150 + 100 + 200 = 150, item
        // width plus horizontal gap.
        MenuPanel::SetMyPos(items_, -150, 0, 200, 100);  // A (-150, 0); B (-150, -180), C (150, -180)
        RefPtr<Node> holder = Node::create();
        scene_->addChild(holder);
        // A plain pointer, valid as long as the scene keeps the holder as its child.
        holder_ = holder.get();
        holder_->addChild(panel_);
    }
    // The fixture's references go before the director is destroyed. The log sink goes last but
    // must go: its lambda holds this fixture's address, and a line logged after the fixture's end
    // would write into freed memory.
    void TearDown() override {
        panel_.reset();
        items_.clear();
        below_.reset();
        scene_.reset();
        view_.reset();
        engine::Director::destroyInstance();
        engine::removeLogSink(sink_);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // The callback records the tag, so activated_ shows which items ran, in what order and how
    // often.
    RefPtr<MenuItem> item(int tag) {
        RefPtr<ImageMenuItem> made =
            ImageMenuItem::fromImages(picture({100, 80}), picture({100, 80}),
                                      [this](MenuItem* sender) { activated_.push_back(sender->getTag()); });
        made->setTag(tag);
        return made;
    }
    MenuItem* a() const { return items_[0].get(); }
    MenuItem* b() const { return items_[1].get(); }
    MenuItem* c() const { return items_[2].get(); }
    // Where a finger presses an item while the panel keeps its place at the window centre.
    static Vec2 centreOf(const MenuItem* item) { return Vec2(384, 512) + item->getPosition(); }

    // Queueing alone delivers nothing to the panel; the step of one frame does. The touch id is 1
    // throughout, so a began, its moves and its lift belong to the same finger.
    void touch(TouchPhase phase, Vec2 at) {
        view_->queueTouch(phase, 1, director()->designToView(at));
        director()->step(1.0f / 60.0f);
    }
    void down(Vec2 at) { touch(TouchPhase::Began, at); }
    void move(Vec2 at) { touch(TouchPhase::Moved, at); }
    void up(Vec2 at) { touch(TouchPhase::Ended, at); }

    size_t count(engine::LogLevel level, const std::string& text) const {
        size_t n = 0;
        for (const Line& line : lines_)
            n += line.level == level && line.message.find(text) != std::string::npos;
        return n;
    }
    // Matches level, tag and the whole message, unlike count(), which looks for a piece of the
    // text. The tests expect one such line for each lift the panel handles, and none for moves or
    // cancels.
    size_t menuLines() const {
        size_t n = 0;
        for (const Line& line : lines_) {
            n += line.level == engine::LogLevel::Debug && line.tag == game::kLogTag && line.message == "Menu";
        }
        return n;
    }
    size_t assertions() const { return count(engine::LogLevel::Error, "Assert failed"); }

    RefPtr<engine::View> view_;
    RefPtr<engine::Scene> scene_;
    RefPtr<engine::TouchListener> below_;
    MenuPanel::Items items_;
    RefPtr<MenuPanel> panel_;
    Node* holder_ = nullptr;
    int touchesBelow_ = 0;
    std::vector<int> activated_;
    std::vector<Line> lines_;
    int sink_ = 0;
};

TEST_F(MenuPanelTest, SlidingToASecondItemRunsOnlyThatItemsCallbackOnTheLift) {
    down(centreOf(a()));
    EXPECT_EQ(panel_->getState(), Menu::State::TrackingTouch);
    EXPECT_EQ(panel_->getSelectedItem(), a());

    // Items are 100x80, so the offset (45, 35) is 5 units inside B's edges on both axes. This
    // shows that the whole area of the item counts, not just its middle.
    move(centreOf(b()) + Vec2(45, 35));  // near B's corner
    EXPECT_FALSE(a()->isSelected());
    EXPECT_TRUE(b()->isSelected());
    EXPECT_TRUE(activated_.empty()) << "nothing runs before the lift";

    up(centreOf(b()));
    EXPECT_EQ(activated_, std::vector<int>{2002});
    EXPECT_FALSE(b()->isSelected());
    EXPECT_EQ(panel_->getState(), Menu::State::Waiting);
    EXPECT_EQ(touchesBelow_, 0) << "a claimed touch is swallowed";
    EXPECT_EQ(menuLines(), 1u);
    EXPECT_EQ(assertions(), 0u);
}

// Covers both ways to end a touch without an activation: a lift away from the items, and a cancel
// while A is still selected. The point (700, 900) is clear of all three items, as C ends at x =
// 584 and A at y = 552.
TEST_F(MenuPanelTest, SlidingOffEveryItemBeforeTheLiftRunsNothing) {
    down(centreOf(c()));
    move(centreOf(b()));
    move(Vec2(700, 900));
    EXPECT_EQ(panel_->getSelectedItem(), nullptr);
    up(Vec2(700, 900));
    EXPECT_TRUE(activated_.empty());
    for (const auto& each : items_) EXPECT_FALSE(each->isSelected()) << each->getTag();
    EXPECT_EQ(panel_->getState(), Menu::State::Waiting);
    EXPECT_EQ(menuLines(), 1u);

    down(centreOf(a()));
    touch(TouchPhase::Cancelled, centreOf(a()));
    EXPECT_TRUE(activated_.empty());
    EXPECT_FALSE(a()->isSelected());
    EXPECT_EQ(panel_->getState(), Menu::State::Waiting);

    down(centreOf(a()));
    up(centreOf(a()));
    EXPECT_EQ(activated_, std::vector<int>{2001}) << "the panel takes touches again after a cancel";
    EXPECT_EQ(assertions(), 0u);
}

// The order of these values is used as an index in refusalName, so a new value needs a name at the
// same position there.
enum class Refusal { OutsideEveryItem, PanelHidden, AncestorHidden, PanelDisabled };

class MenuPanelRefusesTest : public MenuPanelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MenuPanelRefusesTest, TheTouchReachesWhatLiesBelowAndSelectsNothing) {
    switch (GetParam()) {
        case Refusal::OutsideEveryItem:
            break;
        case Refusal::PanelHidden:
            panel_->setVisible(false);
            break;
        case Refusal::AncestorHidden:
            holder_->setVisible(false);
            break;
        case Refusal::PanelDisabled:
            panel_->setEnabled(false);
            break;
    }
    // In the first case the panel itself is unchanged and the point is what differs: (384, 100)
    // lies well below the lower row, which ends at y = 292. The other cases press A's centre,
    // which would select it on a usable panel.
    const Vec2 at = GetParam() == Refusal::OutsideEveryItem ? Vec2(384, 100) : centreOf(a());
    down(at);
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_FALSE(a()->isSelected());
    EXPECT_EQ(panel_->getState(), Menu::State::Waiting);
    // The move and the lift follow so that a panel that wrongly tracked the touch would reveal
    // itself by an activation or a "Menu" line.
    move(at + Vec2(5, 5));
    up(at);
    EXPECT_TRUE(activated_.empty());
    // Neither of the panel's listeners claimed it, so its handlers saw only the beginning.
    EXPECT_EQ(menuLines(), 0u);
    EXPECT_EQ(assertions(), 0u);
}

std::string refusalName(const ::testing::TestParamInfo<Refusal>& p) {
    static const char* const kNames[] = {"OutsideEveryItem", "PanelHidden", "AncestorHidden",
                                         "PanelDisabled"};
    return kNames[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(MenuPanel, MenuPanelRefusesTest,
                         ::testing::Values(Refusal::OutsideEveryItem, Refusal::PanelHidden,
                                           Refusal::AncestorHidden, Refusal::PanelDisabled),
                         refusalName);

// The panel's own listener is created on entering the stage and dropped on leaving it, but the
// tracking state and the selected item survive the removal.
TEST_F(MenuPanelTest, ItsOwnListenerLivesOnlyWhileOnStageAndLeavingKeepsATrackedTouch) {
    ASSERT_TRUE(panel_->ownListener);
    EXPECT_TRUE(panel_->ownListener->isRegistered());
    EXPECT_EQ(panel_->ownListener->getSceneGraphNode(), panel_.get());
    EXPECT_FALSE(panel_->ownListener->isSwallowTouches());

    RefPtr<MenuPanel> offStage = MenuPanel::createWithArray({});
    EXPECT_FALSE(offStage->ownListener);

    down(centreOf(a()));
    // A second reference, because the panel clears its own on leaving; without it there would be
    // no listener left to ask whether it is still registered.
    RefPtr<engine::TouchListener> own = panel_->ownListener;
    holder_->removeChild(panel_.get(), false);
    EXPECT_FALSE(panel_->ownListener);
    EXPECT_FALSE(own->isRegistered());
    EXPECT_EQ(panel_->getState(), Menu::State::TrackingTouch);
    EXPECT_TRUE(a()->isSelected());

    // Back on stage it listens again, and the touch it still tracks ends in an activation.
    holder_->addChild(panel_);
    ASSERT_TRUE(panel_->ownListener);
    EXPECT_TRUE(panel_->ownListener->isRegistered());
    // The lift is passed to the handler directly, with the id of the touch that began above and
    // A's centre as its place.
    engine::Touch lifted(1, Vec2(0, 0), centreOf(a()));
    panel_->onTouchEnded(&lifted);
    EXPECT_EQ(activated_, std::vector<int>{2001});
    EXPECT_EQ(panel_->getState(), Menu::State::Waiting);
}

// The panel is in the waiting state throughout. Each handler reports an error and then does its
// usual work: the move selects B, the cancel deselects it, and the lift finds nothing selected and
// runs nothing.
TEST_F(MenuPanelTest, AHandlerCalledWhileNotTrackingReportsAnAssertionAndCarriesOn) {
    engine::Touch stray(7, Vec2(0, 0), centreOf(b()));
    panel_->onTouchMoved(&stray);
    EXPECT_EQ(count(engine::LogLevel::Error, "onTouchMoved"), 1u);
    EXPECT_TRUE(b()->isSelected()) << "the move is still handled";

    panel_->onTouchCancelled(&stray);
    EXPECT_EQ(count(engine::LogLevel::Error, "onTouchCancelled"), 1u);
    EXPECT_FALSE(b()->isSelected());

    panel_->onTouchEnded(&stray);
    EXPECT_EQ(count(engine::LogLevel::Error, "onTouchEnded"), 1u);
    EXPECT_EQ(menuLines(), 1u);
    EXPECT_TRUE(activated_.empty());

    EXPECT_EQ(assertions(), 3u);
    // The message carries the name of the source file, so moving the handlers to another file
    // breaks this check.
    EXPECT_EQ(count(engine::LogLevel::Error, "MenuPanel.cpp"), 3u);
}

TEST_F(MenuPanelTest, ConstructorsHoldTheirItemsInOrderUpToTheFirstNull) {
    RefPtr<MenuItem> x = item(1);
    RefPtr<MenuItem> y = item(2);
    RefPtr<MenuItem> z = item(3);
    const auto children = [](const RefPtr<MenuPanel>& panel) { return panel->sortedChildren(); };

    // The null ends the list, so z is left out although it follows as a real item.
    EXPECT_EQ(children(MenuPanel::create(x, y, nullptr, z)), (std::vector<Node*>{x.get(), y.get()}));
    // Items are released from one panel before they are given to the next. z needs no release, as
    // it came after the null and was never added.
    x->detach();
    y->detach();
    RefPtr<MenuPanel> listed = MenuPanel::createWithItems(z, y, x, nullptr);
    EXPECT_EQ(children(listed), (std::vector<Node*>{z.get(), y.get(), x.get()}));
    // The z order is the position in the argument list, counted from 0, which is what makes the
    // sorted children come out in that order.
    EXPECT_EQ(z->getLocalZOrder(), 0);
    EXPECT_EQ(x->getLocalZOrder(), 2);
    EXPECT_TRUE(MenuPanel::create()->getChildren().empty());

    // Of the constructors used here, createWithItem is the one that logs "Call 3": none before it
    // is called, one after.
    EXPECT_EQ(count(engine::LogLevel::Debug, "Call 3"), 0u);
    listed->removeAllChildren();
    RefPtr<MenuPanel> single = MenuPanel::createWithItem(x);
    EXPECT_EQ(children(single), (std::vector<Node*>{x.get()}));
    EXPECT_EQ(count(engine::LogLevel::Debug, "Call 3"), 1u);

    // Built like the base menu: full window, centred, cascading.
    EXPECT_EQ(single->getPosition(), Vec2(384, 512));
    EXPECT_EQ(single->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(single->isPositionedByCorner());
    EXPECT_TRUE(single->isCascadeOpacityEnabled());
    EXPECT_TRUE(single->isCascadeColorEnabled());
}

struct LayoutCase {
    const char* name;
    std::vector<Size> sizes;
    float gapY;  // negative: the four-argument form
    std::vector<Vec2> expected;
};

class MenuPanelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Half the count, rounded down, goes in the first row and the rest in the second. Within a row
// each x is the previous one plus that item's width and the gap. One item is scaled by 3 and the
// expected places do not change, so sizes are taken unscaled.
TEST_P(MenuPanelLayoutTest, TwoRowsTheSecondHoldingTheLargerHalf) {
    const LayoutCase& c = GetParam();
    MenuPanel::Items items;
    for (const Size& size : c.sizes) items.push_back(sizedItem(size.width, size.height));
    // Scale is not part of the layout.
    if (!items.empty()) items.front()->setScale(3);
    // The four-argument form is expected to act like a vertical gap of 0: ten items of height 80
    // put the second row at 500 - 80 = 420, and a gap of 25 lowers it to 395.
    if (c.gapY < 0) {
        MenuPanel::SetMyPos(items, 50, 500, 10);
    } else {
        MenuPanel::SetMyPos(items, 50, 500, 10, c.gapY);
    }
    ASSERT_EQ(items.size(), c.expected.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->getPosition(), c.expected[i]) << "item " << i;
}

const std::vector<Size> kTen(10, Size(100, 80));
// Steps of 110, the item width of 100 plus the gap of 10. The y values are placeholders;
// twoRowsOfFive reads x and sets the heights itself.
const std::vector<Vec2> kRowX = {{50, 0}, {160, 0}, {270, 0}, {380, 0}, {490, 0}};

std::vector<Vec2> twoRowsOfFive(float secondY) {
    std::vector<Vec2> out;
    for (const Vec2& x : kRowX) out.push_back({x.x, 500});
    for (const Vec2& x : kRowX) out.push_back({x.x, secondY});
    return out;
}

// MixedSizes splits 2 and 3. The first row ends with a 60x50 item, so the second starts at 500 -
// 50 - 5 = 445, although the taller first item is 80 high. Its x values are 50, 50 + 40 + 10 = 100
// and 100 + 30 + 10 = 140. With a single item the first row is empty, so the item belongs to the
// second row and stays at the start height with no drop. An empty list must simply pass through.
INSTANTIATE_TEST_SUITE_P(
    MenuPanel, MenuPanelLayoutTest,
    ::testing::Values(
        LayoutCase{"TenItems", kTen, -1, twoRowsOfFive(420)},
        LayoutCase{"TenItemsWithGapY", kTen, 25, twoRowsOfFive(395)},
        LayoutCase{"ThreeItemsOneAboveTwo",
                   {{100, 80}, {100, 80}, {100, 80}},
                   -1,
                   {{50, 500}, {50, 420}, {160, 420}}},
        // Each step is the width of the item just placed; the drop is the height of the row's last item.
        LayoutCase{"MixedSizes",
                   {{100, 80}, {60, 50}, {40, 30}, {30, 20}, {20, 10}},
                   5,
                   {{50, 500}, {160, 500}, {50, 445}, {100, 445}, {140, 445}}},
        LayoutCase{"OneItemAtTheStart", {{100, 80}}, -1, {{50, 500}}}, LayoutCase{"NoItems", {}, -1, {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace glimmora::test
