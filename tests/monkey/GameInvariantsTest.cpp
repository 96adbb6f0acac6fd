// The checks the monkey relies on: each rule, broken on purpose in a live hands view, is reported.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FullView.h"
#include "GameHarness.h"
#include "GameInvariants.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

namespace glimmora::test {
namespace {

// Each test gets a live hands view with its editor, launched without GL. A fatal failure in SetUp
// keeps the test body from running, so the tests use view and editor unchecked.
class GameInvariants : public ::testing::Test {
  protected:
    void SetUp() override {
        HarnessOptions options;
        options.withGL = false;
        harness = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(harness->launch());
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        // The new scene has to be running before its layer can be looked up, hence the frames in
        // between.
        harness->frames(2);
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }
    // Gives only the first line reported, or an empty string when every rule holds, so a case
    // below passes only if its own rule is the first to be reported.
    std::string firstBroken() const {
        const std::vector<std::string> broken = brokenInvariants(harness->runningScene());
        return broken.empty() ? "" : broken.front();
    }

    std::unique_ptr<GameHarness> harness;
    FullView* view = nullptr;
    MainPlayarea* editor = nullptr;
};

TEST_F(GameInvariants, EachBrokenRuleIsReportedAndTheIntactGameHasNone) {
    ASSERT_EQ(firstBroken(), "");

    // The cases run one after another on the same scene, so each mend must put back exactly what
    // its breakIt changed.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mend;
        const char* reported;  // part of the first line; null: still holds
    };
    // The cases with a null report mark where a rule stops: an editor at x 0 counts as open
    // whatever its y, and the far-off spot at 97987, 897987 counts as closed although it is not
    // the parked position.
    const Case cases[] = {
        {"editor half way", [&] { editor->setPosition(5, 5); },
         [&] { editor->setPosition(FullView::kParkedEditorX, FullView::kParkedEditorY); },
         "neither open nor parked"},
        {"editor open at any height", [&] { editor->setPosition(0, 77); },
         [&] { editor->setPosition(FullView::kParkedEditorX, FullView::kParkedEditorY); }, nullptr},
        {"editor closed after a nail", [&] { editor->setPosition(97987, 897987); },
         [&] { editor->setPosition(FullView::kParkedEditorX, FullView::kParkedEditorY); }, nullptr},
        {"one dialog menu shown", [&] { view->dialogNoMenu->setVisible(true); },
         [&] { view->dialogNoMenu->setVisible(false); }, "disagree on being shown"},
        {"a hidden dialog menu enabled", [&] { view->dialogYesMenu->setEnabled(true); },
         [&] { view->dialogYesMenu->setEnabled(false); }, "enabled while hidden"},
        {"print tag below 300", [&] { editor->nextPrintTag = 299; },
         [&] { editor->nextPrintTag = MainPlayarea::kFirstPrintTag; }, "next print tag 299 is below 300"},
        {"clipart tag below 2000", [&] { editor->nextClipartTag = 1999; },
         [&] { editor->nextClipartTag = MainPlayarea::kFirstClipartTag; },
         "next clipart tag 1999 is below 2000"},
        {"prints into the clipart tags", [&] { editor->nextPrintTag = 2001; },
         [&] { editor->nextPrintTag = MainPlayarea::kFirstPrintTag; }, "runs into the clipart tags"},
        {"print past the next free tag",
         [&] {
             // The next print tag is still 300 here, and a placed print must lie strictly below
             // it, so tag 300 itself already breaks the rule.
             auto print = engine::Sprite::create("Main_Print_2.png");
             print->setTag(300);
             editor->addChild(print, 3);
         },
         [&] { editor->removeChildByTag(300); }, "print tag 300 is not below the next free tag 300"},
        {"two cliparts with one tag",
         [&] {
             // Both gems get the same tag, which is the fault wanted here.
             for (int i = 0; i < 2; ++i) {
                 auto gem = engine::Sprite::create("Main_Diamond_2.png");
                 gem->setTag(2000);
                 editor->addChild(gem, 5);
             }
             // Raised past 2000 so that the gems lie below the next free tag and the shared tag is
             // what gets reported.
             editor->nextClipartTag = 2001;
         },
         [&] {
             // Called once for each of the two gems, as they share the tag.
             editor->removeChildByTag(2000);
             editor->removeChildByTag(2000);
             editor->nextClipartTag = MainPlayarea::kFirstClipartTag;
         },
         "two children of the editor carry tag 2000"},
        {"a print name without its position", [&] { editor->record(1, 3).printNames.push_back("x"); },
         [&] { editor->record(1, 3).clearLists(); }, "record 1/3: print lists"},
        {"a clipart scale too many", [&] { editor->record(0, 5).clipartScales.push_back(1.0f); },
         [&] { editor->record(0, 5).clearLists(); }, "record 0/5: clipart lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const std::string broken = firstBroken();
        // A broken rule is matched by part of its line; a case with a null report must leave no
        // line at all.
        if (c.reported)
            EXPECT_NE(broken.find(c.reported), std::string::npos) << broken;
        else
            EXPECT_EQ(broken, "");
        c.mend();
        // Stops the whole test if something stays broken, since the leftover would be reported in
        // place of the next case's rule.
        ASSERT_EQ(firstBroken(), "");
    }
}

// Counted when allocated, untouched or not, and no longer once freed: small blocks from the arenas and
// a large one mapped on its own alike.
TEST(HeapInUse, CountsWhatIsAllocatedUntilItIsFreed) {
    const size_t before = heapBytesInUse();
    ASSERT_GT(before, 0u);
    constexpr size_t kSmall = 100;
    constexpr size_t kCount = 10000;  // a megabyte in blocks of a hundred bytes
    std::vector<std::unique_ptr<char[]>> small;
    // Reserved up front, so the vector's own buffer is allocated once and does not grow during the
    // loop.
    small.reserve(kCount);
    // Plain new leaves these blocks unwritten, while make_unique below zeroes the large one, so
    // both untouched and touched memory are counted.
    for (size_t i = 0; i < kCount; ++i) small.emplace_back(new char[kSmall]);
    auto large = std::make_unique<char[]>(size_t{64} << 20);
    const size_t during = heapBytesInUse();
    // At least 1,000,000 bytes in small blocks and 67,108,864 in the large one; a lower bound,
    // because the vector's buffer and the allocator's overhead add to it.
    EXPECT_GE(during, before + kSmall * kCount + (size_t{64} << 20));
    small.clear();
    large.reset();
    // Clearing frees the blocks but keeps the vector's buffer, about 80,000 bytes with 8-byte
    // pointers, so the count need not return to where it was. The bound of 500,000 leaves room for
    // that and still fails if the small blocks or the large one stay counted.
    EXPECT_LT(heapBytesInUse(), before + kSmall * kCount / 2);
}

}  // namespace
}  // namespace glimmora::test
