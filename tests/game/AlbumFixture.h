// The album through the harness: looks saved with the hands view's button, the game started again on
// the same writable directory, the album reached from the title screen, a look opened; and the album's
// rows and files looked at and damaged from outside, as a test must.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AlbumScreen.h"
#include "AlbumStore.h"
#include "AlbumToast.h"
#include "HandsFixture.h"
#include "engine/scene/RenderTexture.h"

namespace glimmora::test {

class AlbumFixture : public HandsFixture {
  protected:
    std::filesystem::path albumFolder() const {
        return std::filesystem::path(harness->writableDir()) / "album";
    }
    std::filesystem::path albumDatabase() const {
        return std::filesystem::path(harness->writableDir()) / "album.sqlite";
    }

    // Until the album's work is done and the frame that reports it, a fixed number after it was asked
    // for, has passed.
    void untilTheAlbumReports() {
        AlbumStore::getInstance()->waitForPending();
        harness->frames(engine::RenderTexture::kSaveLagFrames + 2);
    }
    // The save button, then until the album has written the look and the view has heard of it.
    void saveLook() {
        press(view->saveLookButton);
        untilTheAlbumReports();
        harness->wait(kPulse);
    }
    // Long enough for the confirmation to come and go.
    void letTheToastGo() { harness->wait(2.5); }

    // The game again on the same writable directory, up to the title screen.
    void restartToTitle() {
        harness->shutdown();
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
    }
    void openAlbumFromTitle() {
        MainScreen* title = harness->runningLayer<MainScreen>();
        ASSERT_NE(title, nullptr);
        harness->wait(2.0);
        press(title->albumButton);
        harness->wait(0.5);
        album = harness->runningLayer<AlbumScreen>();
        ASSERT_NE(album, nullptr);
        harness->frames(3);  // the thumbnails come a few a frame
    }
    void openLook(size_t k) {
        harness->tap(album->itemCentre(k));
        harness->frames(1);
        album = nullptr;
        adopt();
        harness->frames(2);
    }

    Picture shot() {
        harness->frames(1);
        return {static_cast<engine::Image>(harness->frame())};
    }

    // Runs SQL on the album's file from outside the game; the game's own connection sees it next read.
    int sql(const std::string& statement) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open(albumDatabase().c_str(), &db);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc;
    }
    int rows() {
        int n = -1;
        sqlite3* db = nullptr;
        sqlite3_stmt* count = nullptr;
        if (sqlite3_open(albumDatabase().c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM looks", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            n = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(db);
        return n;
    }
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The screen's confirmation line shows this text now.
    static bool showsToast(engine::Node* screen, const std::string& text) {
        engine::Node* toast = screen->getChildByTag(AlbumToast::kTag);
        if (!toast || !toast->isVisible()) return false;
        for (const auto& child : toast->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && label->getText() == text)
                return true;
        }
        return false;
    }

    AlbumScreen* album = nullptr;
};

}  // namespace glimmora::test
