// The editor's tool bar, its eight category panels and their thumbnail callbacks.
#include "BottomBar.h"
#include "EditorLayout.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "MenuPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

using Callback = void (MainPlayarea::*)(MenuItem*);

// How one category panel is made: its items' picture, tag base, callback and layout.
struct PanelRecipe {
    // Item i goes to slot i, for i from 1 to 14, so a slot number equals the item's tag offset.
    // Slot 0 is not written here.
    ImageMenuItem** items;
    std::string (*picture)(int i);
    // Item i is tagged tagBase + i. The callbacks subtract the same number, written there as a
    // literal, so a base changed here must be changed in its callback too.
    int tagBase;
    Callback callback;
    const char* thumbnail;  // child picture on the item, or null
    double thumbnailLift;   // the child sits this much above the item's centre
    double rotation;
    // A reference, not a copy: the layout table has to outlive the recipe.
    const layout::RowLayout& rows;
};

std::string blankThumb(int) {
    return "thumbBlank.png";
}
// Slot 1 is the eraser and the other slots keep their own number, so slot 2 shows
// Main_Print_Thumb_2.png. The pattern thumbnails count differently, from one lower.
std::string printShapeThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("Main_Print_Thumb_%d.png", i);
}
// Slot 1 leads back to the shapes, so the colours start at slot 2, which shows
// patten_color_thumb1.png.
std::string printColourThumb(int i) {
    return i == 1 ? "color_back1.png" : game::numbered("patten_color_thumb%d.png", i - 1);
}
std::string patternThumb(int i) {
    return i == 1 ? "No_Image_Button.png" : game::numbered("Main_Pattern_Thumb_%d.png", i - 1);
}
std::string diamondThumb(int i) {
    return game::numbered("Main_Diamond_Thumb_%d.png", i);
}
std::string diamond2Thumb(int i) {
    return game::numbered("Main_Diamond2_Thumb_%d.png", i);
}
std::string polymerThumb(int i) {
    return game::numbered("Main_Polymer_Thumb_%d.png", i);
}

}  // namespace

// Builds the bottom bar first, then turns the recipe table into hidden panels and hands these to
// their fields by table position. Adding or moving a recipe therefore means renumbering the made[]
// lines at the end.
void MainPlayarea::Create_Panel_View() {
    selectedItem = 0;

    const BottomBar bottom = BottomBar::build(
        this, "MainButton_%d.png", 8, static_cast<float>(layout::kToolButtonGap),
        [this](MenuItem* s) { touchMethod_MainButton(s); }, mainButtons);
    subPanel = bottom.subPanel;
    toolBar = bottom.bar;
    sharePanel = bottom.shareFrame;
    mainMenu = bottom.buttonRow;

    // Shapes and colours share touchMethod_PrintButton, which tells them apart by size of tag. The
    // colour base, 10000, must stay above every shape tag, the highest of which is 5014.
    const PanelRecipe recipes[] = {
        {polish1Items, blankThumb, 2000, &MainPlayarea::touchMethod_NailPolish1Button, "nail_polish%d.png",
         layout::kPolishThumbLift, layout::kPolishItemRotation, layout::kPanelRows},
        {polish2Items, blankThumb, 3000, &MainPlayarea::touchMethod_NailPolish2Button, "spart_thumb%d.png",
         layout::kSparkleThumbLift, 0, layout::kSparklePanelRows},
        {polish3Items, blankThumb, 4000, &MainPlayarea::touchMethod_NailPolish3Button, "glitter_thumb%d.png",
         layout::kPolishThumbLift, layout::kPolishItemRotation, layout::kPanelRows},
        {printShapeItems, printShapeThumb, 5000, &MainPlayarea::touchMethod_PrintButton, nullptr, 0, 0,
         layout::kPanelRows},
        {printColourItems, printColourThumb, 10000, &MainPlayarea::touchMethod_PrintButton, nullptr, 0, 0,
         layout::kPrintColourRows},
        {patternItems, patternThumb, 6000, &MainPlayarea::touchMethod_PatternButton, nullptr, 0, 0,
         layout::kPanelRows},
        {diamondItems, diamondThumb, 7000, &MainPlayarea::touchMethod_Diamond1Button, nullptr, 0, 0,
         layout::kPanelRows},
        {diamond2Items, diamond2Thumb, 8000, &MainPlayarea::touchMethod_Diamond2Button, nullptr, 0, 0,
         layout::kPanelRows},
        {polymerItems, polymerThumb, 9000, &MainPlayarea::touchMethod_PolymerButton, nullptr, 0, 0,
         layout::kPanelRows},
    };
    std::vector<Menu*> made;
    for (const PanelRecipe& recipe : recipes) {
        std::vector<RefPtr<MenuItem>> items;
        for (int i = 1; i <= 14; ++i) {
            const std::string picture = recipe.picture(i);
            // Copied so that the lambda can hold it by value. The recipes are local to this
            // method, and a tap comes long after they are gone.
            const Callback callback = recipe.callback;
            auto item = ImageMenuItem::create(picture, picture,
                                              [this, callback](MenuItem* s) { (this->*callback)(s); });
            item->setTag(recipe.tagBase + i);
            if (recipe.rotation != 0) item->setRotation(static_cast<float>(recipe.rotation));
            if (recipe.thumbnail) {
                // The child is placed in the item's own coordinates, so half the content size is
                // its centre and the lift is added to that.
                auto thumb = Sprite::create(game::numbered(recipe.thumbnail, i));
                const Size box = item->getContentSize();
                thumb->setPosition(box.width / 2, box.height / 2 + static_cast<float>(recipe.thumbnailLift));
                item->addChild(thumb);
            }
            recipe.items[i] = item;
            items.push_back(item);
        }
        // The arrays are compared by address. The print shapes get a plain Menu where the others
        // get a MenuPanel, and the casts below depend on that.
        const bool plainMenu = recipe.items == printShapeItems;
        RefPtr<Menu> panel =
            plainMenu ? Menu::fromItems(items) : RefPtr<Menu>(MenuPanel::createWithArray(items));
        // Order 10 keeps the panels above the prints at 3 and the cliparts at 5, or 6 while one is
        // dragged.
        addChild(panel, 10);
        // The colour panel keeps the place its creation gives it, the window centre.
        if (recipe.items != printColourItems) panel->setPosition(game::point(layout::kStrip));
        MenuPanel::SetMyPos(items, recipe.rows);
        panel->setVisible(false);
        panel->setEnabled(false);
        made.push_back(panel);
    }
    // These casts are unchecked. They hold because each recipe but the one at index 3 was made by
    // MenuPanel::createWithArray; index 3 is the plain Menu and is stored without a cast.
    polishPanel1 = static_cast<MenuPanel*>(made[0]);
    polishPanel2 = static_cast<MenuPanel*>(made[1]);
    polishPanel3 = static_cast<MenuPanel*>(made[2]);
    printShapeMenu = made[3];
    printColourPanel = static_cast<MenuPanel*>(made[4]);
    patternPanel = static_cast<MenuPanel*>(made[5]);
    diamondPanel = static_cast<MenuPanel*>(made[6]);
    diamond2Panel = static_cast<MenuPanel*>(made[7]);
    polymerPanel = static_cast<MenuPanel*>(made[8]);
}

// Closes whatever is open, then opens the tapped category unless it was the open one. The strip
// goes down in 0.2 s, waits out that time in a second action and is up again at 0.4 s, when the
// new panel is shown.
void MainPlayarea::touchMethod_MainButton(MenuItem* sender) {
    // A tap while the strip is still moving is dropped, so two sets of moves never run on it
    // together.
    if (subPanel->getRunningActionCount() > 0) return;
    moveBrushColumn(Vec2(static_cast<float>(layout::kParkedLeftX), static_cast<float>(layout::kBrushPanel.y)),
                    0.5);
    toolMode = kNoTool;
    game::runButtonPulse(sender);
    // Any of the eight may be the highlighted one, so they are all put back before the tapped one
    // gets its selected picture.
    for (int i = 1; i <= 8; ++i) mainButtons[i]->setNormalImage(game::numbered("MainButton_%d.png", i));
    for (Menu* panel : categoryMenus()) hideMenu(panel);
    subPanel->runAction(MoveTo::create(0.2, game::point(layout::kSubPanelDown)));
    // The colour panel takes the place of the shape menu once a shape is chosen, so it may be the
    // one on screen and is checked by itself.
    if (printColourPanel->isVisible()) hideMenu(printColourPanel);

    const int tag = sender->getTag();
    // openCategory holds the whole tag, such as 1003, and 0 when nothing is open. The second tap
    // on a category ends here, with the strip already on its way down and the plain picture
    // restored.
    if (tag == openCategory) {
        selectedItem = 0;
        openCategory = 0;
        game::playEffect("9_close.mp3");
        return;
    }
    ENGINE_LOGD(game::kLogTag, "BUTTON %d", tag);
    static_cast<ImageMenuItem*>(sender)->setNormalImage(
        game::numbered("MainButton_select%d.png", tag - 1000));
    game::playEffect("1_menu_item_click.mp3");

    const int category = tag - 1000;
    if (category >= 1 && category <= 8) {
        // Going from one category to another otherwise keeps the last selectedItem; this tag
        // starts with none.
        if (tag == 1004) selectedItem = 0;
        Menu* panel = categoryMenus()[static_cast<size_t>(category - 1)];
        panel->setEnabled(true);
        panel->runAction(Sequence::create({Delay::create(0.4), Show::create()}));
        subPanel->runAction(
            Sequence::create({Delay::create(0.2), MoveTo::create(0.2, game::point(layout::kSubPanelUp))}));
    }
    // The first five categories send the clipart buttons away. The last three leave them where
    // they are and turn on the mode in which a finger picks up cliparts.
    if (tag >= 1001 && tag <= 1005) {
        moveClipartColumn(game::point(layout::kClipartPanelAway), 0.5, false);
    } else if (tag >= 1006 && tag <= 1008) {
        toolMode = kClipartMode;
    }
    openCategory = tag;
}

// The three polish panels differ only in the brush they choose.
void MainPlayarea::choosePolish(MenuItem* sender, int mode, int tagBase) {
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    toolMode = mode;
    // With base 3000, tag 3007 selects item 7, which makeDab puts into the brush picture's name.
    selectedItem = sender->getTag() - tagBase;
    // The tool is chosen in any case; a column already in motion just gets no second move on top
    // of the first.
    if (brushPanel->getRunningActionCount() == 0) {
        moveBrushColumn(game::point(layout::kBrushPanelShown), 0.5);
    }
}

void MainPlayarea::touchMethod_NailPolish1Button(MenuItem* sender) {
    choosePolish(sender, kSimpleBrush, 2000);
}
void MainPlayarea::touchMethod_NailPolish2Button(MenuItem* sender) {
    choosePolish(sender, kOpacityBrush, 3000);
}
void MainPlayarea::touchMethod_NailPolish3Button(MenuItem* sender) {
    choosePolish(sender, kGlitterBrush, 4000);
}

// Serves two menus that take turns on the strip: a shape tag such as 5003 sets printShape to 3 and
// brings in the colours, and a colour tag such as 10003 sets selectedItem to 3.
void MainPlayarea::touchMethod_PrintButton(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    toolMode = kPrintTool;
    const int tag = sender->getTag();
    if (tag > 10000) {
        selectedItem = tag - 10000;
        // The first colour item is the way back to the shapes. printShape is not touched, so the
        // last shape stays in hand until another is picked.
        if (selectedItem == 1) {
            printColourPanel->setVisible(false);
            printColourPanel->setEnabled(false);
            printShapeMenu->setVisible(true);
            printShapeMenu->setEnabled(true);
        }
        return;
    }
    printShape = tag - 5000;
    // The eraser needs no colour, so the shape menu stays open. onTouchBegan takes a printShape of
    // 0 as the order to remove the print under the finger.
    if (printShape == 1) {
        printShape = 0;  // the eraser
        return;
    }
    printColourPanel->setVisible(true);
    printColourPanel->setEnabled(true);
    printShapeMenu->setVisible(false);
    printShapeMenu->setEnabled(false);
}

void MainPlayarea::touchMethod_PatternButton(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    const int pattern = sender->getTag() - 6000;
    ENGINE_LOGD(game::kLogTag, "Tag patteb %d", pattern);
    const DesignRecord& saved = record(game::handIndex(isLeftOrRightHand), LastFinger);
    // The record is held by reference, so its old values are copied before showPattern can change
    // them; recordPattern needs them as the state to return to.
    const int before = saved.patternNumber;
    const bool flippedBefore = saved.patternFlipped;
    // A pattern chosen shows as its thumbnail, on either hand.
    showPattern(pattern, false);
    Nail_Edited();
    recordPattern(before, flippedBefore);
}

// A new clipart on the nail, selected, with the clipart buttons brought in.
void MainPlayarea::addClipart(const std::string& picture, const std::array<layout::Vec2, 5>& spots) {
    auto clipart = Sprite::create(picture);
    auto* store = SettingsStore::getInstance();
    // The picture's name is stored under the piece's tag, so this must come before nextClipartTag
    // moves on.
    store->setString(game::clipartKey(nextClipartTag), picture);
    store->flush();
    clipart->setPosition(game::point(spots[random32() % 5]));
    clipart->setTag(nextClipartTag);
    addChild(clipart, 5);
    // Recorded once the sprite is a child with its position and tag set, as a step from absent to
    // its present look.
    recordPieces(absentLook(nextClipartTag), lookOf(nextClipartTag));
    selectedClipartTag = nextClipartTag;
    // topPieceAt treats nextClipartTag as the end of the range, not part of it, so a finger can
    // pick up the new piece only after this step.
    ++nextClipartTag;
    clipartPreview->setTexture(clipart->getTexture());

    showClipartPanel();
}

void MainPlayarea::touchMethod_Diamond1Button(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    Nail_Edited();
    game::runButtonPulse(sender);
    const int n = sender->getTag() - 7000;
    ENGINE_LOGD(game::kLogTag, "Tag %d ", n);
    addClipart(game::numbered("Main_Diamond_%d.png", n), layout::kDiamondSpots);
}

void MainPlayarea::touchMethod_Diamond2Button(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    Nail_Edited();
    game::runButtonPulse(sender);
    addClipart(game::numbered("Main_Diamond2_%d.png", sender->getTag() - 8000), layout::kDiamondSpots);
}

void MainPlayarea::touchMethod_PolymerButton(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    Nail_Edited();
    game::runButtonPulse(sender);
    addClipart(game::numbered("Main_Polymer_%d.png", sender->getTag() - 9000), layout::kPolymerSpots);
}

void MainPlayarea::touchMethod_PaintButtonMenu(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    game::runButtonPulse(sender);
    const int i = sender->getTag() - 256;
    ENGINE_LOGD(game::kLogTag, "%d", i);
    // The tags in use run from 257 to 262. Any other leaves brushScale as it was and keeps the
    // index within 1 to 6.
    if (i >= 1 && i <= 6) brushScale = kBrushScales[i];
}
