// The album through touches: a look saved, the game started again and the look opened shows what was
// saved pixel for pixel, editor and all; damaged files and rows; the cap; deleting; leaving; scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AlbumFixture.h"
#include "AlbumToast.h"
#include "Look.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

class Album : public AlbumFixture {
  protected:
    // A look with something of every kind: a background, a ring, a bangle, a painted nail with a print
    // and a gem, copied to the other hand, which is left on show.
    void dressBothHands() {
        openCategory(1);
        choose(view->backgroundThumbs[4]);
        openCategory(3);
        choose(view->ringThumbs[3]);
        press(view->handMembers(true).rings[3]);
        harness->wait(kPulse);
        openCategory(4);
        choose(view->braceletThumbs[5]);
        openCategory(4);
        openNail(2);
        paint(4);
        stamp(3, 4, {{385, 560}});
        addDiamond(2);
        closeNail();
        choose(view->applyButton);
        answer(true);
        harness->wait(0.5);
    }
};

TEST_F(Album, ALookOpenedAfterARestartIsTheSavedOnePixelForPixelInTheHandsViewAndTheEditor) {
    openHandsView();
    dressBothHands();
    ASSERT_FALSE(isLeftOrRightHand) << "the copy leaves the right hand on show";
    saveLook();
    EXPECT_TRUE(harness->logContains("album: saved look 1"));
    EXPECT_TRUE(showsToast(view, game::kLookSaved));
    letTheToastGo();
    const Picture saved = shot();
    openNail(2);
    const Picture savedEditor = shot();
    closeNail();

    restartToTitle();
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 1u);
    openLook(0);
    EXPECT_EQ(changedPixels(shot(), saved), 0u);
    EXPECT_FALSE(isLeftOrRightHand);
    openNail(2);
    EXPECT_EQ(changedPixels(shot(), savedEditor), 0u) << "the editor's records and colour picture came back";
    closeNail();
    // Left without a change, the nail keeps its saved picture.
    EXPECT_EQ(changedPixels(shot(), saved), 0u);
}

// A look's hands view is built in the frame of the tap and shows in the next, so that no frame both
// builds it and draws it whole; the album takes no more input in between.
TEST_F(Album, ALookIsBuiltInTheFrameOfItsTapAndShownInTheNext) {
    openHandsView();
    saveLook();
    restartToTitle();
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 1u);
    const size_t opened = effectCount("2_1_menu_toggle_click_close.mp3");
    harness->tap(album->itemCentre(0));
    EXPECT_NE(harness->runningLayer<AlbumScreen>(), nullptr) << "shown already";
    EXPECT_EQ(harness->runningLayer<FullView>(), nullptr);
    EXPECT_EQ(effectCount("2_1_menu_toggle_click_close.mp3"), opened + 1);
    const size_t backs = effectCount("tap.mp3");
    harness->keyBack();  // in the frame the look shows: the album does not leave for the title
    EXPECT_EQ(harness->runningLayer<AlbumScreen>(), nullptr);
    EXPECT_NE(harness->runningLayer<FullView>(), nullptr);
    EXPECT_EQ(effectCount("tap.mp3"), backs);
    album = nullptr;
}

TEST_F(Album, TheSavedLookIsTheViewOnShowWithTheFoldedSettingsStillFolded) {
    openHandsView();
    openNail(3);
    paint(2);
    closeNail();
    const Picture before = shot();
    saveLook();
    letTheToastGo();
    EXPECT_EQ(changedPixels(shot(), before), 0u) << "saving changes nothing on screen once its line has gone";
    for (engine::ImageMenuItem* folded :
         {view->homeButton, view->shareButton, view->soundButton, view->musicButton})
        EXPECT_FALSE(folded->isVisible());
}

struct Damage {
    const char* name;
    const char* file;   // in the album's folder
    const char* bytes;  // written in its place; null removes it
    const char* error;  // the error line that must come
    bool thumbnail;     // the album shows the placeholder
};

class DamagedFile : public Album, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, ShowsAPlaceholderAndAnErrorLineAndTheRestOfTheLook) {
    const Damage& d = GetParam();
    openHandsView();
    openNail(2);
    paint(4);
    closeNail();
    saveLook();
    restartToTitle();
    if (d.bytes)
        writeBytes(albumFolder() / d.file, d.bytes);
    else
        fs::remove(albumFolder() / d.file);
    harness->expectError(d.error);
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 1u);
    const engine::RefPtr<engine::Texture> missing = picture("Album_Missing.png");
    EXPECT_EQ(album->items()[0].thumbnail->getTexture() == missing, d.thumbnail);
    openLook(0);
    const engine::Texture* nailPicture = nail(true, 2)->getTexture().get();
    ASSERT_NE(nailPicture, nullptr);
    EXPECT_EQ(nailPicture->isPlaceholder(), !d.thumbnail) << "the nail's picture, or the placeholder";
    EXPECT_TRUE(shows(view->backgroundSprite, "Game_Bg_1.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Album, DamagedFile,
    ::testing::Values(
        Damage{"PictureMissing", "look-1-0.png", nullptr, "a picture cannot be read", false},
        Damage{"PictureNotAPng", "look-1-0.png", "not a picture at all", "a picture cannot be read", false},
        Damage{"PictureCut", "look-1-0.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "a picture cannot be read",
               false},
        Damage{"ThumbnailMissing", "look-1-thumb.png", nullptr, "thumbnail of look 1 cannot be shown", true},
        Damage{"ThumbnailNotAPng", "look-1-thumb.png", "garbage", "thumbnail of look 1 cannot be shown",
               true}),
    [](const auto& p) { return std::string(p.param.name); });

// Without a clock pacing the frames, a save is reported a fixed number of frames after it was asked
// for, however soon the album wrote it: the run is the same on any machine, and the writing goes on
// beside the frames in between.
TEST_F(Album, ASaveIsReportedAFixedNumberOfFramesAfterItWasAskedForNotWhenItIsWritten) {
    openHandsView();
    press(view->saveLookButton);
    AlbumStore::getInstance()->waitForPending();
    EXPECT_EQ(rows(), 1) << "written";
    harness->frames(engine::RenderTexture::kSaveLagFrames - 3);
    EXPECT_FALSE(showsToast(view, game::kLookSaved)) << "reported before it was due";
    harness->frames(3);
    EXPECT_TRUE(showsToast(view, game::kLookSaved));
}

TEST_F(Album, ARowThatIsNotALookIsRefusedAndTheAlbumStays) {
    openHandsView();
    saveLook();
    restartToTitle();
    ASSERT_EQ(sql("UPDATE looks SET look = '{\"version\": 1, \"background\": 99}'"), SQLITE_OK);
    harness->expectError("look 1 cannot be opened");
    openAlbumFromTitle();
    harness->tap(album->itemCentre(0));
    harness->frames(1);
    ASSERT_EQ(harness->runningLayer<AlbumScreen>(), album);
    EXPECT_TRUE(showsToast(album, "This look cannot be opened"));
}

TEST_F(Album, FilesNoRowNamesGoWhenTheGameStarts) {
    openHandsView();
    saveLook();
    const std::vector<std::string> kept{"look-1-0.png", "look-1-thumb.png"};
    harness->shutdown();
    for (const char* stray : {"look-7-thumb.png", "look-1-0.png.partial-123-1", "look-2-3.png", "notes.txt"})
        writeBytes(albumFolder() / stray, "x");
    ASSERT_TRUE(harness->launch());
    std::vector<std::string> left;
    for (const auto& f : fs::directory_iterator(albumFolder())) left.push_back(f.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected;
    for (const auto& f : kept)
        if (fs::exists(albumFolder() / f)) expected.push_back(f);
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(harness->logContains("album: removed 4 file(s) no saved look names"));
}

TEST_F(Album, AFullAlbumTellsThePlayerAndSavesNothing) {
    openHandsView();
    saveLook();
    for (int id = 2; id <= AlbumStore::kMostLooks; ++id) {
        ASSERT_EQ(sql("INSERT INTO looks (id, pictures, look) SELECT " + std::to_string(id) +
                      ", pictures, look FROM looks WHERE id = 1"),
                  SQLITE_OK);
    }
    const size_t files = static_cast<size_t>(std::distance(fs::directory_iterator(albumFolder()), {}));
    press(view->saveLookButton);
    harness->frames(1);
    EXPECT_TRUE(showsToast(view, game::kAlbumFullMessage));
    EXPECT_TRUE(harness->logContains("album: the album is full (100 looks); nothing was saved"));
    AlbumStore::getInstance()->waitForPending();
    EXPECT_EQ(rows(), AlbumStore::kMostLooks);
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(albumFolder()), {})), files);
}

TEST_F(Album, DeletingAsksFirstAndOnYesTakesTheRowAndItsFiles) {
    openHandsView();
    saveLook();
    openNail(1);
    paint(2);
    closeNail();
    saveLook();
    restartToTitle();
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 2u);
    EXPECT_EQ(album->items()[0].id, 2) << "newest first";
    for (const bool yes : {false, true}) {
        press(album->items()[0].deleteButton);
        ASSERT_TRUE(album->isDialogShown());
        press(yes ? album->dialogYesItem : album->dialogNoItem);
        harness->wait(kPulse);
        EXPECT_FALSE(album->isDialogShown());
        AlbumStore::getInstance()->waitForPending();
        harness->frames(1);
        EXPECT_EQ(rows(), yes ? 1 : 2);
        EXPECT_EQ(album->items().size(), yes ? 1u : 2u);
    }
    EXPECT_EQ(album->items()[0].id, 1);
    EXPECT_FALSE(fs::exists(albumFolder() / "look-2-thumb.png"));
    EXPECT_FALSE(fs::exists(albumFolder() / "look-2-0.png"));
    EXPECT_TRUE(fs::exists(albumFolder() / "look-1-thumb.png"));
    EXPECT_TRUE(harness->logContains("album: deleted look 2"));
}

TEST_F(Album, TheBackKeyLeavesForWhereTheAlbumWasReachedFrom) {
    openHandsView();
    openNail(2);
    paint(4);
    closeNail();
    const engine::Sprite* painted = nail(true, 2);
    const Picture before = shot();
    press(view->albumButton);
    harness->frames(2);
    album = harness->runningLayer<AlbumScreen>();
    ASSERT_NE(album, nullptr);
    EXPECT_FALSE(view->isVisible());
    harness->keyBack();
    harness->frames(1);
    EXPECT_EQ(harness->runningLayer<AlbumScreen>(), nullptr);
    ASSERT_EQ(harness->runningLayer<FullView>(), view) << "the same hands view, not a new one";
    EXPECT_EQ(nail(true, 2), painted);
    harness->wait(0.5);
    EXPECT_EQ(changedPixels(shot(), before), 0u);
    openNail(3);  // it answers touches again

    restartToTitle();
    openAlbumFromTitle();
    harness->keyBack();
    harness->frames(1);
    EXPECT_NE(harness->runningLayer<MainScreen>(), nullptr);
}

TEST_F(Album, TheGridScrollsWithADragAndOnlyATapOpens) {
    openHandsView();
    saveLook();
    harness->shutdown();
    for (int id = 2; id <= 30; ++id) {
        ASSERT_EQ(sql("INSERT INTO looks (id, pictures, look) SELECT " + std::to_string(id) +
                      ", pictures, look FROM looks WHERE id = 1"),
                  SQLITE_OK);
        for (const std::string suffix : {"-thumb.png"})
            fs::copy_file(albumFolder() / ("look-1" + suffix),
                          albumFolder() / ("look-" + std::to_string(id) + suffix));
    }
    ASSERT_TRUE(harness->launch());
    harness->frames(kSplashFrames);
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 30u);
    ASSERT_GT(album->getMostScroll(), 0.0f);
    // A drag that starts on a thumbnail scrolls and opens nothing.
    const engine::Vec2 start = album->itemCentre(3);
    harness->drag(start, start + engine::Vec2(0, 400), 10);
    EXPECT_EQ(harness->runningLayer<AlbumScreen>(), album);
    EXPECT_FLOAT_EQ(album->getScroll(), std::min(400.0f, album->getMostScroll()));
    // Past the end it stops there.
    for (int k = 0; k < 4; ++k) harness->drag({384, 100}, {384, 900}, 10);
    EXPECT_FLOAT_EQ(album->getScroll(), album->getMostScroll());
    harness->frames(10);
    const size_t last = album->items().size() - 1;
    EXPECT_TRUE(album->items()[last].loaded) << "a thumbnail scrolled into view is read";
    EXPECT_FALSE(album->items()[0].loaded) << "one scrolled far off lets its picture go";
    // A finger that moves less than a drag is a tap.
    const engine::Vec2 at = album->itemCentre(last);
    harness->drag(at, at + engine::Vec2(AlbumScreen::kDragThreshold / 2, 0), 3);
    harness->frames(1);
    EXPECT_EQ(harness->runningLayer<AlbumScreen>(), nullptr);
    EXPECT_NE(harness->runningLayer<FullView>(), nullptr);
}

}  // namespace
}  // namespace glimmora::test
