/*
 * Checks how a menu turns touches into selection and activation, and how it places its items.
 * Touches go in through the helpers of UiTest, which run one frame per event, so the expectations
 * after a call see its result. A listener on the scene counts the touches the menus let through,
 * and the fixture's items append their tags to a shared list when activated; the two together tell
 * a claimed touch from a refused one. The panel tests add a menu with a second listener on the
 * same handlers, and the alignment tests read positions without sending touches.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace ui_test {
namespace {

using engine::ImageMenuItem;
using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::RefPtr;
using engine::Size;

// A bare node with a size can stand in for an image, since the tests read only sizes, visibility
// and child order.
RefPtr<Node> picture(const Size& size) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(size);
    return node;
}

// Two 100x80 items, A (tag 2001) left of the window centre and B (tag 2002) right of it, in a menu
// that sits in a holder node above a claiming listener on the scene.
class MenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        a_ = addItem(2001, Vec2(-150, 0));
        b_ = addItem(2002, Vec2(150, 0));
        // The trailing null adds no child: the test of a freshly built menu finds just A and B in
        // it.
        menu_ = Menu::create({a_, b_, nullptr});
        RefPtr<Node> holder = Node::create();
        scene_->addChild(holder);
        // The local reference ends with this method, so the scene is what keeps the holder alive
        // and the raw pointer valid.
        holder_ = holder.get();
        holder_->addChild(menu_);

        below_ = engine::TouchListener::create();
        below_->onTouchBegan = [this](engine::Touch*) {
            ++touchesBelow_;
            return true;
        };
        director()->getDispatcher()->addListener(below_, scene_);
    }
    // The references held here go before the base fixture tears down the stage they were used on.
    void TearDown() override {
        menu_.reset();
        items_.clear();
        below_.reset();
        UiTest::TearDown();
    }

    // The offset is relative to the menu's origin. The returned pointer is borrowed: items_ keeps
    // the item alive, even after its menu has lost it, until TearDown clears the list.
    ImageMenuItem* addItem(int tag, Vec2 offset) {
        RefPtr<ImageMenuItem> item =
            ImageMenuItem::fromImages(picture({100, 80}), picture({100, 80}),
                                      [this](MenuItem* sender) { activated_.push_back(sender->getTag()); });
        item->setTag(tag);
        item->setPosition(offset);
        items_.push_back(item);
        return item.get();
    }

    // Design point of an item's centre while the menu keeps its default place, the window centre.
    static Vec2 centreOf(const MenuItem* item) { return Vec2(384, 512) + item->getPosition(); }

    // Both pictures are checked, so an item that shows the two at once, or neither, does not count
    // as selected.
    static bool showsSelectedPicture(const ImageMenuItem* item) {
        return item->getSelectedImage()->isVisible() && !item->getNormalImage()->isVisible();
    }

    std::vector<RefPtr<ImageMenuItem>> items_;
    ImageMenuItem* a_ = nullptr;
    ImageMenuItem* b_ = nullptr;
    RefPtr<Menu> menu_;
    Node* holder_ = nullptr;
    RefPtr<engine::TouchListener> below_;
    int touchesBelow_ = 0;
    std::vector<int> activated_;
};

TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyTheItemUnderTheLiftIsActivated) {
    down(centreOf(a_));
    EXPECT_EQ(menu_->getState(), Menu::State::TrackingTouch);
    EXPECT_EQ(menu_->getSelectedItem(), a_);
    EXPECT_TRUE(showsSelectedPicture(a_));

    // B is centred on (534, 512) and covers x 484 to 584 and y 472 to 552, so (579, 547) is still
    // inside it.
    move(centreOf(b_) + Vec2(45, 35));  // near B's corner
    EXPECT_FALSE(a_->isSelected());
    EXPECT_FALSE(showsSelectedPicture(a_));
    EXPECT_TRUE(b_->isSelected());
    EXPECT_TRUE(showsSelectedPicture(b_));

    up(centreOf(b_));
    EXPECT_EQ(activated_, std::vector<int>{2002});
    EXPECT_FALSE(b_->isSelected());
    EXPECT_FALSE(showsSelectedPicture(b_));
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    EXPECT_EQ(touchesBelow_, 0) << "a claimed touch is swallowed";
}

TEST_F(MenuTest, SlidingOffEveryItemOrACancelActivatesNothing) {
    down(centreOf(a_));
    move(centreOf(b_));
    // This point is far above both items, so the touch stays tracked while nothing is selected,
    // and the lift has no item to activate.
    move(Vec2(384, 900));
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    up(Vec2(384, 900));
    EXPECT_TRUE(activated_.empty());
    EXPECT_FALSE(a_->isSelected());
    EXPECT_FALSE(b_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);

    down(centreOf(b_));
    touch(TouchPhase::Cancelled, centreOf(b_));
    EXPECT_TRUE(activated_.empty());
    EXPECT_FALSE(b_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);

    tap(centreOf(a_));
    // The list is not cleared within a test, so holding just 2001 also proves that the two earlier
    // touches added nothing.
    EXPECT_EQ(activated_, std::vector<int>{2001}) << "the menu takes touches again after a cancel";
}

// Reasons for a menu to leave a touch alone. The values index the name table in refusalName, so
// their order matters.
enum class Refusal {
    OutsideEveryItem,
    OverAHiddenItem,
    OverADisabledItem,
    MenuHidden,
    AncestorHidden,
    MenuDisabled
};

class MenuRefusesTest : public MenuTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MenuRefusesTest, TheTouchGoesToTheListenerBelowAndSelectsNothing) {
    const Refusal refusal = GetParam();
    switch (refusal) {
        case Refusal::OutsideEveryItem:
            break;
        case Refusal::OverAHiddenItem:
            a_->setVisible(false);
            break;
        case Refusal::OverADisabledItem:
            a_->setEnabled(false);
            break;
        case Refusal::MenuHidden:
            menu_->setVisible(false);
            break;
        case Refusal::AncestorHidden:
            holder_->setVisible(false);
            break;
        case Refusal::MenuDisabled:
            menu_->setEnabled(false);
            break;
    }
    // Apart from the first case, the touch lands on A's centre, where it would be claimed if not
    // for the state set above. (384, 100) is well below both items, whose lower edge is at y 472.
    const Vec2 at = refusal == Refusal::OutsideEveryItem ? Vec2(384, 100) : centreOf(a_);
    down(at);
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_FALSE(a_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    up(at);
    EXPECT_TRUE(activated_.empty());
}

std::string refusalName(const ::testing::TestParamInfo<Refusal>& p) {
    // Must keep the order of Refusal: MenuHidden has the value 3 and picks the fourth entry. A new
    // enumerator needs its name at the same place, or the lookup gives a wrong name or reads past
    // the end.
    static const char* const kNames[] = {"OutsideEveryItem", "OverAHiddenItem", "OverADisabledItem",
                                         "MenuHidden",       "AncestorHidden",  "MenuDisabled"};
    return kNames[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuRefusesTest,
                         ::testing::Values(Refusal::OutsideEveryItem, Refusal::OverAHiddenItem,
                                           Refusal::OverADisabledItem, Refusal::MenuHidden,
                                           Refusal::AncestorHidden, Refusal::MenuDisabled),
                         refusalName);

// Shaped like the game's thumbnail panel: a second, non-swallowing listener on the same handlers while
// on stage, and a stage exit that keeps a tracked touch.
class PanelLikeMenu : public Menu {
  public:
    // The reference owns the new menu at once, so a failed initWithItems frees it on return and
    // the caller gets null.
    static RefPtr<PanelLikeMenu> fromItems(const std::vector<RefPtr<MenuItem>>& items) {
        RefPtr<PanelLikeMenu> menu(new PanelLikeMenu());
        if (!menu->initWithItems(items)) return nullptr;
        return menu;
    }
    // A fresh listener is made on each entry, as onExit drops the old one. Its callbacks capture
    // this menu, and call onTouchBegan virtually, so they are counted too.
    void onEnter() override {
        own_ = engine::TouchListener::create();
        own_->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
        own_->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
        own_->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
        own_->onTouchCancelled = [this](engine::Touch* touch) { onTouchCancelled(touch); };
        engine::Director::getInstance()->getDispatcher()->addListener(own_, this);
        Menu::onEnter();
    }
    void onExit() override {
        engine::Director::getInstance()->getDispatcher()->removeListener(own_);
        own_.reset();
        // Goes straight to Node and skips Menu::onExit, so the tracked touch and the selected item
        // stay as they were.
        Node::onExit();
    }
    // Counts the times a listener asks, whether or not the touch is then claimed.
    bool onTouchBegan(engine::Touch* touch) override {
        ++began;
        return Menu::onTouchBegan(touch);
    }
    int began = 0;

  private:
    RefPtr<engine::TouchListener> own_;
};

class PanelLikeMenuTest : public MenuTest {
  protected:
    // The third item sits at (384, 212) on the window, clear of A and B, and belongs to the panel,
    // so each menu can track a finger of its own.
    void SetUp() override {
        MenuTest::SetUp();
        c_ = addItem(2003, Vec2(0, -300));
        panel_ = PanelLikeMenu::fromItems({c_});
        holder_->addChild(panel_);
    }
    void TearDown() override {
        panel_.reset();
        MenuTest::TearDown();
    }
    ImageMenuItem* c_ = nullptr;
    RefPtr<PanelLikeMenu> panel_;
};

TEST_F(PanelLikeMenuTest, TheBaseListenerIsAskedFirstAndSwallowsWhatItClaims) {
    tap(centreOf(c_));
    EXPECT_EQ(activated_, std::vector<int>{2003});
    EXPECT_EQ(panel_->began, 1) << "the base listener calls the derived handler and claims first";
    EXPECT_EQ(touchesBelow_, 0);

    tap(Vec2(384, 100));
    // One call from the first tap plus two from this one. C covers y 172 to 252, so a touch at y
    // 100 misses it and the count goes from 1 to 3.
    EXPECT_EQ(panel_->began, 3) << "both listeners ask the handler and refuse";
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_EQ(activated_.size(), 1u);
}

TEST_F(PanelLikeMenuTest, LeavingTheStageDropsATrackedTouchUnlessADerivedMenuSkipsThat) {
    // Separate finger ids let the two menus track a touch at the same time.
    down(centreOf(a_), 1);
    down(centreOf(c_), 2);
    ASSERT_TRUE(a_->isSelected());
    ASSERT_TRUE(c_->isSelected());

    // Takes both menus off the stage in mid-touch. The fixture's references keep them and their
    // items alive for the checks below.
    holder_->removeAllChildren();
    EXPECT_FALSE(a_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    EXPECT_TRUE(c_->isSelected());
    EXPECT_EQ(panel_->getState(), Menu::State::TrackingTouch);
}

TEST_F(MenuTest, ABuiltMenuCentresOnTheWindowWithItsItemsStackedInOrder) {
    EXPECT_EQ(menu_->getPosition(), Vec2(384, 512));
    EXPECT_EQ(menu_->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(menu_->isPositionedByCorner());
    EXPECT_TRUE(menu_->isCascadeOpacityEnabled());
    EXPECT_TRUE(menu_->isCascadeColorEnabled());
    EXPECT_EQ(menu_->sortedChildren(), (std::vector<Node*>{a_, b_}));
    EXPECT_EQ(a_->getLocalZOrder(), 0);
    EXPECT_EQ(b_->getLocalZOrder(), 1);

    // Moving the menu moves where its items are hit.
    menu_->setPosition(100, 100);
    // B's offset is (150, 0), so it is now hit at (250, 100) instead of (534, 512).
    tap(Vec2(100, 100) + b_->getPosition());
    EXPECT_EQ(activated_, std::vector<int>{2002});
}

TEST_F(MenuTest, SwappingPicturesKeepsOneImagePerStateBelowTheGamesOwnChildren) {
    RefPtr<Node> dot = Node::create();
    a_->addChild(dot);
    a_->setNormalImage(picture({60, 50}));
    a_->setSelectedImage(picture({60, 50}));
    // Two pictures and the dot: each setter replaces the old picture instead of adding another
    // child.
    EXPECT_EQ(a_->getChildrenCount(), 3u);
    EXPECT_EQ(a_->getContentSize(), Size(60, 50));
    EXPECT_EQ(a_->sortedChildren().back(), dot.get());
    // The smaller picture is what the finger has to hit now.
    down(centreOf(a_) + Vec2(45, 0));
    // 45 units from the centre was inside the 100 wide picture, which reaches 50, but is outside
    // the 60 wide one, which reaches 30.
    EXPECT_FALSE(a_->isSelected());
    up(centreOf(a_) + Vec2(45, 0));
}

// One arrangement and the item centres it must give, in the menu's own coordinates and in the
// order the items were added.
struct AlignCase {
    const char* name;
    bool horizontal;
    float padding;
    std::vector<Vec2> expected;
};

class MenuAlignTest : public UiTest, public ::testing::WithParamInterface<AlignCase> {};

// Items of 100x80, 60x40 scaled by 2 and 40x20, anchors in the middle.
TEST_P(MenuAlignTest, ItemsLineUpAroundTheMenuOrigin) {
    const AlignCase& c = GetParam();
    std::vector<RefPtr<ImageMenuItem>> items;
    for (const Size& size : {Size(100, 80), Size(60, 40), Size(40, 20)}) {
        items.push_back(ImageMenuItem::fromImages(picture(size), nullptr));
    }
    // Scaled, this item takes up 120x80, so the expected places hold only if the layout measures
    // scaled sizes.
    items[1]->setScale(2);
    RefPtr<Menu> menu = Menu::create({items[0], items[1], items[2]});
    if (c.horizontal) {
        menu->alignItemsHorizontally(c.padding);
    } else {
        menu->arrangeInColumn(c.padding);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->getPosition(), c.expected[i]) << "item " << i;
    }
}

// Worked through for the padded row: 100 + 120 + 40 plus two gaps of 10 is 280, so it starts at
// -140 and the centres fall at -90, 30 and 120. The padded column is 80 + 80 + 20 plus two gaps of
// 14, 208 in all, so it runs down from 104 with centres at 64, -30 and -94.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuAlignTest,
    ::testing::Values(AlignCase{"Horizontal", true, 0, {{-80, 0}, {30, 0}, {110, 0}}},
                      AlignCase{"HorizontalPadded", true, 10, {{-90, 0}, {30, 0}, {120, 0}}},
                      AlignCase{"Vertical", false, 0, {{0, 50}, {0, -30}, {0, -80}}},
                      AlignCase{"VerticalPadded", false, 14, {{0, 64}, {0, -30}, {0, -94}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ui_test
