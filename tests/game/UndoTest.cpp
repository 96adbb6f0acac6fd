// Undo and redo in the nail editor, through touches: every kind of step goes back and forth exactly,
// on the editor and on the hand; each nail keeps its own steps until its design is replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EditorLayout.h"
#include "HandsFixture.h"
#include "ReplayPlayback.h"
#include "ReplayScript.h"
#include "engine/events/Listener.h"

namespace glimmora::test {
namespace {

using engine::Vec2;

namespace layout = glimmora::layout;

constexpr Vec2 kStrokeFrom{300, 613};
constexpr Vec2 kStrokeTo{460, 613};
constexpr Vec2 kOnNail{382, 560};

// What undo and redo must bring back: the canvas's pixels on the nail as they lie (premultiplied), every
// piece with its look, the pattern and the record.
struct EditorState {
    std::vector<uint8_t> nailPixels;
    std::vector<PieceLook> pieces;
    std::vector<std::string> pictures;
    int pattern = 0;
    bool patternFlipped = false;
    const engine::Texture* patternPicture = nullptr;
    const engine::Texture* nailPicture = nullptr;
};

EditorState stateOf(MainPlayarea* editor) {
    EditorState s;
    const engine::Rect box = editor->nailStencil->getBoundingBox();
    const int x0 = static_cast<int>(std::floor(box.getMinX()));
    const int y0 = static_cast<int>(std::floor(box.getMinY()));
    s.nailPixels = editor->paintCanvas->readTexels(x0, y0, static_cast<int>(std::ceil(box.getMaxX())) - x0,
                                                   static_cast<int>(std::ceil(box.getMaxY())) - y0);
    const auto add = [&](int tag) {
        const auto* piece = dynamic_cast<engine::Sprite*>(editor->getChildByTag(tag));
        if (!piece) return;
        PieceLook look{tag,
                       piece->isVisible(),
                       piece->getPosition(),
                       piece->getRotation(),
                       piece->getScaleX(),
                       piece->getScaleY(),
                       piece->getLocalZOrder(),
                       piece->getColor(),
                       piece->isFlippedX()};
        // A piece that is gone may be parked anywhere: only its being gone counts.
        if (!look.visible) {
            look = PieceLook();
            look.tag = tag;
        }
        s.pieces.push_back(look);
        s.pictures.push_back(piece->getTexture() ? piece->getTexture()->getSourceName() : "");
    };
    for (int t = MainPlayarea::kFirstPrintTag; t < editor->nextPrintTag; ++t) add(t);
    for (int t = MainPlayarea::kFirstClipartTag; t < editor->nextClipartTag; ++t) add(t);
    // Only the pieces that show count: a hidden one may stay or go between visits.
    std::vector<PieceLook> shown;
    std::vector<std::string> shownPictures;
    for (size_t k = 0; k < s.pieces.size(); ++k) {
        if (!s.pieces[k].visible) continue;
        shown.push_back(s.pieces[k]);
        shownPictures.push_back(s.pictures[k]);
    }
    s.pieces = shown;
    s.pictures = shownPictures;
    const DesignRecord& r = editor->record(game::handIndex(isLeftOrRightHand), LastFinger);
    s.pattern = r.patternNumber;
    s.patternFlipped = r.patternFlipped;
    s.patternPicture = editor->patternSprite->getTexture().get();
    s.nailPicture = editor->nailSprite->getTexture().get();
    return s;
}

size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

void expectSameState(const EditorState& a, const EditorState& b) {
    EXPECT_FALSE(a.nailPixels.empty());
    EXPECT_EQ(differingBytes(a.nailPixels, b.nailPixels), 0u);
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (size_t k = 0; k < a.pieces.size(); ++k) {
        SCOPED_TRACE(k);
        // Tags are renumbered as a nail opens again; the order and the look stay.
        PieceLook x = a.pieces[k], y = b.pieces[k];
        x.tag = y.tag = 0;
        EXPECT_EQ(x, y);
        EXPECT_EQ(a.pictures[k], b.pictures[k]);
    }
    EXPECT_EQ(a.pattern, b.pattern);
    EXPECT_EQ(a.patternFlipped, b.patternFlipped);
    EXPECT_EQ(a.patternPicture, b.patternPicture);
    EXPECT_EQ(a.nailPicture, b.nailPicture);
}

// What the hand shows of the nail: its design picture and its gems.
struct HandPictures {
    Picture design;
    Picture gems;
};

class Undo : public HandsFixture {
  public:
    using HandsFixture::answer;
    using HandsFixture::choose;
    using HandsFixture::editor;
    using HandsFixture::harness;
    using HandsFixture::openCategory;
    using HandsFixture::openTool;
    using HandsFixture::switchHand;
    using HandsFixture::view;

    void open(int finger = 3) {
        tapNail(true, finger);
        ASSERT_TRUE(view->isEditorOpen());
        harness->wait(0.1);
    }
    void leave() { closeNail(); }
    HandPictures handPictures(int finger = 3) {
        HandPictures p;
        p.design = readTexture(nail(true, finger)->getTexture().get());
        if (auto* gems = dynamic_cast<engine::Sprite*>(shine(true, finger)->getChildByTag(1)))
            p.gems = readTexture(gems->getTexture().get());
        return p;
    }
    void expectSameHand(const HandPictures& a, const HandPictures& b) {
        EXPECT_GT(a.design.width, 0);
        EXPECT_EQ(changedPixels(a.design, b.design), 0u);
        EXPECT_EQ(changedPixels(a.gems, b.gems), 0u);
    }
    void brush(int mode, int item) {
        if (mode == 1) editor->touchMethod_NailPolish1Button(editor->polish1Items[item]);
        if (mode == 2) editor->touchMethod_NailPolish2Button(editor->polish2Items[item]);
        if (mode == 3) editor->touchMethod_NailPolish3Button(editor->polish3Items[item]);
    }
    void stroke(const Vec2& from = kStrokeFrom, const Vec2& to = kStrokeTo) { harness->drag(from, to, 10); }
    void printTool(int shape, int colour) {
        editor->touchMethod_PrintButton(editor->printShapeItems[shape]);
        if (colour != 0) editor->touchMethod_PrintButton(editor->printColourItems[colour]);
    }
    // The selected clipart's button held for some frames.
    void hold(int button, int frames) {
        harness->down(pressPoint(editor->clipartButtons[button]));
        harness->frames(frames);
        harness->up(pressPoint(editor->clipartButtons[button]));
    }
    engine::Node* lastClipart() const { return editor->getChildByTag(editor->nextClipartTag - 1); }
    // A gem added from its panel, then dragged to the gem spot.
    void addGem(int n = 2) {
        openTool(6);
        choose(editor->diamondItems[n]);
        harness->wait(0.3);
        harness->drag(lastClipart()->getPosition(), kGemSpot, 4);
    }
    // The gem at the gem spot taken, so the clipart buttons act on it and have slid in.
    void selectGem() {
        harness->tap(kGemSpot);
        harness->wait(0.55);
    }
    void tapUndo() { harness->tap(pressPoint(editor->undoButton)); }
    void tapRedo() { harness->tap(pressPoint(editor->redoButton)); }
    EditHistory& nailHistory(int hand, int finger) { return editor->history(hand, finger); }

    static constexpr Vec2 kGemSpot{400, 650};
};

// ---- every kind of step

struct StepCase {
    const char* name;
    // In an earlier visit: what the step needs (a print to erase, a gem to move).
    std::function<void(Undo&)> setUp;
    std::function<void(Undo&)> step;
};

void nothing(Undo&) {}
void aPrint(Undo& t) {
    t.printTool(6, 4);
    t.harness->tap(kOnNail);
}
void aGem(Undo& t) {
    t.addGem();
}

const StepCase kSteps[] = {
    {"simple stroke", nothing,
     [](Undo& t) {
         t.brush(1, 4);
         t.stroke();
     }},
    {"sheer stroke", nothing,
     [](Undo& t) {
         t.brush(2, 6);
         t.stroke({330, 480}, {430, 700});
     }},
    {"glitter stroke", nothing,
     [](Undo& t) {
         t.brush(3, 5);
         t.stroke({430, 480}, {330, 700});
     }},
    {"a tap's dab", nothing,
     [](Undo& t) {
         t.brush(1, 7);
         t.harness->tap(kOnNail);
     }},
    {"stamp", nothing,
     [](Undo& t) {
         t.printTool(5, 3);
         t.harness->tap(kOnNail);
     }},
    {"erase", aPrint,
     [](Undo& t) {
         t.printTool(1, 0);
         t.harness->tap(kOnNail);
     }},
    {"pattern", nothing, [](Undo& t) { t.editor->touchMethod_PatternButton(t.editor->patternItems[4]); }},
    {"piece added", nothing,
     [](Undo& t) {
         t.openTool(7);
         t.choose(t.editor->diamond2Items[3]);
     }},
    {"piece moved", aGem,
     [](Undo& t) {
         t.harness->drag(Undo::kGemSpot, {330, 520}, 6);
     }},
    {"piece turned", aGem,
     [](Undo& t) {
         t.selectGem();
         t.hold(1, 12);
     }},
    {"piece grown", aGem,
     [](Undo& t) {
         t.selectGem();
         t.hold(2, 9);
     }},
    {"piece shrunk", aGem,
     [](Undo& t) {
         t.selectGem();
         t.hold(4, 7);
     }},
    {"piece turned the other way", aGem,
     [](Undo& t) {
         t.selectGem();
         t.hold(5, 5);
     }},
    {"piece deleted", aGem,
     [](Undo& t) {
         t.selectGem();
         t.harness->tap(pressPoint(t.editor->clipartButtons[6]));
     }},
};

TEST_F(Undo, EveryKindOfStepGoesBackAndForthExactlyOnTheEditorAndOnTheHand) {
    openHandsView();
    int finger = 0;
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        // A nail of its own each time round, a stroke under everything, so every capture shows something.
        finger = finger % 5 + 1;
        editor->clearHistories(1);
        open(finger);
        brush(1, 9);
        stroke({300, 700}, {460, 520});
        c.setUp(*this);
        harness->wait(0.3);
        leave();
        const HandPictures handBefore = handPictures(finger);

        open(finger);
        const EditorState before = stateOf(editor);
        const size_t steps = nailHistory(1, finger).doneCount();
        c.step(*this);
        harness->wait(0.3);
        ASSERT_EQ(nailHistory(1, finger).doneCount(), steps + 1) << "one step";
        const EditorState after = stateOf(editor);
        const bool changed = differingBytes(before.nailPixels, after.nailPixels) != 0 ||
                             before.pieces != after.pieces || before.pattern != after.pattern;
        EXPECT_TRUE(changed) << "the step changed nothing";
        leave();
        const HandPictures handAfter = handPictures(finger);

        // Opened again, the editor holds what it held; undo brings back the state before the step, and
        // the hand gets it when the nail is left.
        open(finger);
        expectSameState(after, stateOf(editor));
        tapUndo();
        expectSameState(before, stateOf(editor));
        EXPECT_TRUE(nailHistory(1, finger).canRedo());
        leave();
        expectSameHand(handBefore, handPictures(finger));

        // Redo, in another visit, brings back the state after it, on the editor and on the hand.
        open(finger);
        expectSameState(before, stateOf(editor));
        tapRedo();
        expectSameState(after, stateOf(editor));
        leave();
        expectSameHand(handAfter, handPictures(finger));

        // And back and forth within one visit.
        open(finger);
        tapUndo();
        expectSameState(before, stateOf(editor));
        tapRedo();
        expectSameState(after, stateOf(editor));
        leave();
    }
}

TEST_F(Undo, UndoingEverythingLeavesTheNailAsOpenedAndANewChangeDropsWhatCouldBeRedone) {
    openHandsView();
    open();
    const EditorState opened = stateOf(editor);
    brush(1, 4);
    stroke();
    addGem();
    editor->touchMethod_PatternButton(editor->patternItems[3]);
    harness->wait(0.3);
    EXPECT_EQ(editor->undoButton->getOpacity(), 255);
    EXPECT_EQ(editor->redoButton->getOpacity(), layout::kHistoryButtonDimmed);
    ASSERT_EQ(nailHistory(1, 3).doneCount(), 4u);  // the stroke, the gem added and moved, the pattern
    const size_t sounds = effectCount("5_arrow.mp3");
    for (int k = 0; k < 4; ++k) tapUndo();
    expectSameState(opened, stateOf(editor));
    EXPECT_EQ(effectCount("5_arrow.mp3"), sounds + 4);
    EXPECT_EQ(editor->undoButton->getOpacity(), layout::kHistoryButtonDimmed);
    EXPECT_EQ(editor->redoButton->getOpacity(), 255);
    tapUndo();  // nothing left: no sound, no change
    EXPECT_EQ(effectCount("5_arrow.mp3"), sounds + 4);

    tapRedo();
    brush(1, 2);
    stroke({330, 480}, {430, 700});
    EXPECT_FALSE(nailHistory(1, 3).canRedo());
    EXPECT_EQ(nailHistory(1, 3).doneCount(), 2u);
    EXPECT_EQ(editor->redoButton->getOpacity(), layout::kHistoryButtonDimmed);
}

TEST_F(Undo, EachFingersStrokeIsAStepOfItsOwn) {
    openHandsView();
    open();
    brush(1, 4);
    const EditorState clean = stateOf(editor);
    harness->down({300, 500}, 1);
    harness->down({300, 700}, 2);
    for (int i = 1; i <= 10; ++i) {
        harness->move({300.0f + 16 * i, 500}, 1);
        harness->move({300.0f + 16 * i, 700}, 2);
    }
    harness->up({460, 500}, 1);
    const EditorState firstDone = stateOf(editor);
    harness->move({460, 650}, 2);
    harness->up({460, 650}, 2);
    EXPECT_EQ(nailHistory(1, 3).doneCount(), 2u) << "two fingers that move still paint, each its own step";
    tapUndo();
    expectSameState(firstDone, stateOf(editor));
    tapUndo();
    expectSameState(clean, stateOf(editor));
}

// ---- the gestures and the shortcuts, through the input path

std::vector<ReplayCommand> script(const std::string& text) {
    ReplayParseResult parsed = parseReplayScript(text);
    EXPECT_FALSE(parsed.error.has_value()) << parsed.error.value_or("");
    return parsed.commands;
}

TEST_F(Undo, TwoFingersTappedUndoThreeRedoAndTheShortcutsDoTheSame) {
    openHandsView();
    open();
    brush(1, 4);
    const EditorState clean = stateOf(editor);
    stroke();
    const EditorState painted = stateOf(editor);

    struct Case {
        const char* name;
        const char* input;
        bool painted;  // what the nail shows afterwards
    };
    const Case cases[] = {
        {"two fingers tapped",
         "down 1 350 560\nand down 2 420 600\nwait 0.1\nup 1 350 560\nand up 2 420 600\n", false},
        {"three fingers tapped",
         "down 1 350 560\nand down 2 420 600\nand down 3 380 650\nwait 0.1\nup 1 352 561\nup 2 420 603\nup 3 "
         "380 650\n",
         true},
        {"key undo", "key undo\n", false},
        {"key redo", "key redo\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playReplay(*harness, script(c.input));
        harness->frames(1);
        expectSameState(c.painted ? painted : clean, stateOf(editor));
    }
    // Fingers that stay down too long are no tap: each lays its dab, nothing is undone.
    playReplay(*harness,
               script("down 1 350 560\nand down 2 420 600\nwait 0.6\nup 1 350 560\nand up 2 420 600\n"));
    EXPECT_EQ(nailHistory(1, 3).doneCount(), 3u);
    EXPECT_FALSE(nailHistory(1, 3).canRedo());
}

TEST_F(Undo, TheShortcutsComeFromTheKeysAsTheWindowMapsThem) {
    openHandsView();
    open();
    brush(1, 4);
    const EditorState clean = stateOf(editor);
    stroke();
    const EditorState painted = stateOf(editor);
    engine::View* window = engine::Director::getInstance()->getView();
    window->queueKey(engine::kKeyUndo, true);
    window->queueKey(engine::kKeyUndo, false);
    harness->frames(1);
    expectSameState(clean, stateOf(editor));
    window->queueKey(engine::kKeyRedo, true);
    window->queueKey(engine::kKeyRedo, false);
    harness->frames(1);
    expectSameState(painted, stateOf(editor));
    // Parked, the editor takes no shortcut.
    leave();
    window->queueKey(engine::kKeyUndo, true);
    window->queueKey(engine::kKeyUndo, false);
    harness->frames(1);
    EXPECT_TRUE(nailHistory(1, 3).canUndo());
}

// While the view asks whether to copy the nail to all the others, the shortcuts do not reach the nail
// under the question; answered, they do.
TEST_F(Undo, TheShortcutsWaitWhileTheViewAsksAQuestion) {
    openHandsView();
    open();
    brush(1, 4);
    const EditorState clean = stateOf(editor);
    stroke();
    const EditorState painted = stateOf(editor);
    press(view->applyButton);
    harness->wait(0.6);
    ASSERT_TRUE(dialogShown());
    engine::View* window = engine::Director::getInstance()->getView();
    window->queueKey(engine::kKeyUndo, true);
    window->queueKey(engine::kKeyUndo, false);
    harness->frames(1);
    expectSameState(painted, stateOf(editor));
    EXPECT_TRUE(dialogShown());
    answer(false);
    window->queueKey(engine::kKeyUndo, true);
    window->queueKey(engine::kKeyUndo, false);
    harness->frames(1);
    expectSameState(clean, stateOf(editor));
}

// ---- which nail keeps which steps

TEST_F(Undo, EachNailKeepsItsStepsAcrossNailsAndHands) {
    openHandsView();
    open(3);
    brush(1, 4);
    stroke();
    leave();
    open(2);
    brush(1, 6);
    stroke({330, 480}, {430, 700});
    stroke({430, 480}, {330, 700});
    leave();
    switchHand();
    tapNail(false, 3);
    harness->wait(0.1);
    EXPECT_FALSE(editor->history(0, 3).canUndo());
    EXPECT_EQ(editor->undoButton->getOpacity(), layout::kHistoryButtonDimmed);
    leave();
    switchHand();
    open(3);
    EXPECT_EQ(editor->undoButton->getOpacity(), 255);
    EXPECT_EQ(nailHistory(1, 3).doneCount(), 1u);
    EXPECT_EQ(nailHistory(1, 2).doneCount(), 2u);
    tapUndo();
    EXPECT_EQ(nailHistory(1, 2).doneCount(), 2u);
}

struct ClearCase {
    const char* name;
    std::function<void(Undo&)> action;  // from the hands view, the left hand shown
    bool leftCleared;
    bool rightCleared;
};

const ClearCase kClears[] = {
    {"a new nail shape",
     [](Undo& t) {
         t.openCategory(2);
         t.choose(t.view->nailShapeThumbs[4]);
         t.answer(true);
     },
     true, false},
    {"a ready-made design",
     [](Undo& t) {
         t.openCategory(6);
         t.choose(t.view->readyDesignThumbs[5]);
     },
     true, false},
    {"apply to all",
     [](Undo& t) {
         t.open(3);
         t.choose(t.view->applyButton);
         t.answer(true);
     },
     true, false},
    {"apply to both",
     [](Undo& t) {
         t.choose(t.view->applyButton);
         t.answer(true);
     },
     false, true},
    {"switching nail and hand",
     [](Undo& t) {
         t.open(1);
         t.leave();
         t.switchHand();
         t.switchHand();
     },
     false, false},
};

TEST_F(Undo, ANailsStepsGoExactlyWhenItsDesignIsReplaced) {
    for (const ClearCase& c : kClears) {
        SCOPED_TRACE(c.name);
        openHandsView();
        switchHand();
        tapNail(false, 3);
        brush(1, 4);
        stroke();
        leave();
        switchHand();
        open(3);
        brush(1, 5);
        stroke();
        leave();
        ASSERT_TRUE(isLeftOrRightHand);
        c.action(*this);
        EXPECT_EQ(nailHistory(1, 3).isEmpty(), c.leftCleared);
        EXPECT_EQ(nailHistory(0, 3).isEmpty(), c.rightCleared);
    }
}

TEST_F(Undo, GoingHomeForgetsEveryNailsSteps) {
    openHandsView();
    open(3);
    brush(1, 4);
    stroke();
    leave();
    view->Setting_Touch_Method(view->homeButton);
    harness->wait(0.5);
    playFromTitle();
    open(3);
    EXPECT_FALSE(nailHistory(1, 3).canUndo());
    EXPECT_EQ(editor->undoButton->getOpacity(), layout::kHistoryButtonDimmed);
}

// ---- bounds

TEST_F(Undo, ANailKeepsAtMostItsCapOfStepsTheOldestGoingFirst) {
    openHandsView();
    open();
    brush(1, 4);
    for (size_t k = 0; k < EditHistory::kMostSteps + 5; ++k) {
        const float y = 450.0f + static_cast<float>(k % 30) * 10;
        harness->drag({300, y}, {460, y}, 2);
    }
    EXPECT_EQ(nailHistory(1, 3).doneCount(), EditHistory::kMostSteps);
    EXPECT_LT(nailHistory(1, 3).bytes(), EditHistory::kMostBytes);
}

// Pieces no step can bring back are let go as the nail is left, and those kept take the first tags:
// visits with pieces added and undone leave the editor, its tags and the history as they were.
TEST_F(Undo, VisitsWithPiecesAddedAndUndoneKeepTheEditorAndTheHistoryFlat) {
    openHandsView();
    const auto visit = [this](int k) {
        open(3);
        addGem(1 + k % 5);
        tapUndo();  // the move
        tapUndo();  // the gem
        brush(1, 1 + k % 14);
        stroke();  // and what could have been redone goes
        leave();
    };
    for (int k = 0; k < 3; ++k) visit(k);
    const size_t children = editor->getChildrenCount();
    const size_t bytes = nailHistory(1, 3).bytes();
    for (int k = 3; k < 12; ++k) visit(k);
    EXPECT_EQ(editor->getChildrenCount(), children);
    // Each visit adds a stroke: the history grows by one stroke's pixels a visit, no more.
    EXPECT_LT(nailHistory(1, 3).bytes(), bytes + 9 * 200000);
    open(3);
    EXPECT_EQ(editor->nextClipartTag, MainPlayarea::kFirstClipartTag);
}

}  // namespace
}  // namespace glimmora::test
