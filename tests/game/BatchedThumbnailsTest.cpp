// The thumbnails of every strip and upright palette come from one atlas page, so each draws in one
// batch; the turned polish palettes keep pictures of their own.
#include "HandsFixture.h"

namespace glimmora::test {
namespace {

using BatchedThumbnails = HandsFixture;

// Null can come from three places here: an image that is no sprite, a sprite without a texture, or
// a texture whose getPage() gives none.
engine::Texture* pageOf(const engine::ImageMenuItem* item) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(item->getNormalImage());
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPage() : nullptr;
}

TEST_F(BatchedThumbnails, EveryStripAndUprightPaletteIsOnePage) {
    openHandsView();
    struct Row {
        const char* what;
        engine::ImageMenuItem* const* items;
        int first;
        int last;
        bool batched;
    };
    // Both bounds are inclusive and start at 1, so slot 0 of an array is not looked at. A row with
    // batched false is expected to have no page at all, not merely another one.
    const Row rows[] = {
        {"backgrounds", view->backgroundThumbs, 1, 14, true},
        {"nail shapes", view->nailShapeThumbs, 1, 10, true},
        {"rings", view->ringThumbs, 1, 14, true},
        {"bracelets", view->braceletThumbs, 1, 14, true},
        {"tattoos", view->tattooThumbs, 1, 14, true},
        {"ready-made designs", view->readyDesignThumbs, 1, 14, true},
        {"print shapes", editor->printShapeItems, 1, 14, true},
        {"print tints", editor->printColourItems, 1, 14, true},
        {"patterns", editor->patternItems, 1, 14, true},
        {"gems", editor->diamondItems, 1, 14, true},
        {"jewels", editor->diamond2Items, 1, 14, true},
        {"polymer pieces", editor->polymerItems, 1, 14, true},
        {"polish, turned", editor->polish1Items, 1, 14, false},
        {"glitter, turned", editor->polish3Items, 1, 14, false},
    };
    // The first background thumbnail supplies the page that the batched rows must share. It has to
    // be non-null, or rows without any page would compare equal to it and pass.
    engine::Texture* page = pageOf(view->backgroundThumbs[1]);
    ASSERT_NE(page, nullptr);
    for (const Row& r : rows) {
        for (int i = r.first; i <= r.last; ++i) {
            // The trace names the row and item, such as "rings 7", since one EXPECT serves them
            // all.
            SCOPED_TRACE(std::string(r.what) + " " + std::to_string(i));
            ASSERT_NE(r.items[i], nullptr);
            EXPECT_EQ(pageOf(r.items[i]), r.batched ? page : nullptr);
        }
    }
}

}  // namespace
}  // namespace glimmora::test
