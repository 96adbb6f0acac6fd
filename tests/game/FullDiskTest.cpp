// The disk filling up in the middle of play, and freeing again. Each case runs in a child process of
// its own (this test program again), since what fills the disk there (a mount of its own, a file size
// limit) must not reach this process.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FillingFolder.h"
#include "HandsFixture.h"
#include "engine/app/Services.h"
#include "engine/platform/Files.h"

extern char** environ;

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public HandsFixture, public ::testing::WithParamInterface<Filling> {
  protected:
    // A new launch on the same writable directory, back on a fresh hands view.
    void restart() {
        harness->shutdown();
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        harness->frames(1);
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }
    void share() {
        press(view->settingsButton);
        harness->wait(0.6);
        press(view->shareButton);
        harness->frames(1);
        press(view->settingsButton);
        harness->wait(0.6);
    }
    fs::path picture() const { return fs::path(harness->writableDir()) / "Image_Save.png"; }
    size_t linesWith(const std::string& text, engine::LogLevel level = engine::LogLevel::Error) const {
        size_t n = 0;
        for (const auto& line : harness->logLines())
            n += line.level == level && line.message.find(text) != std::string::npos;
        return n;
    }

    void play();
};

void FullDisk::play() {
    FillingFolder disk(GetParam());
    if (!disk.ready()) GTEST_SKIP() << disk.error();
    ::setenv("TMPDIR", disk.path().c_str(), 1);  // the harness makes its writable directory there
    openHandsView();
    ASSERT_EQ(harness->writableDir().rfind(disk.path(), 0), 0u);
    const fs::path writable = harness->writableDir();

    // An earlier run, with room: a leaf on the middle nail, a picture shared.
    openNail(3);
    stamp(9, 2, {{385, 560}});
    closeNail();
    share();
    ASSERT_EQ(harness->host().count("ShowShareDailog"), 1u);
    const std::string earlierPicture = readBytes(picture());
    ASSERT_GT(earlierPicture.size(), 1000u);
    restart();

    // This run fills the disk: a heart on a polished nail, copied to all five.
    disk.fill();
    harness->expectError("this run keeps its changes in memory");
    harness->expectError("cannot save picture " + picture().string() + ": writing " + picture().string());
    harness->expectError("share: " + picture().string() + " was not written; nothing to share");
    openNail(2);
    paint(4);
    stamp(3, 4, {{385, 560}});
    choose(view->applyButton);
    answer(true);
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(storedFlag(game::nailCreateKey(1, f))) << f;

    // The middle nail in the editor shows what was just stored: the heart, on the polish.
    openNail(3);
    ASSERT_NE(editor->getChildByTag(300), nullptr);
    EXPECT_TRUE(shows(editor->getChildByTag(300), "Main_Print_3.png"));
    EXPECT_EQ(editor->getChildByTag(301), nullptr);
    EXPECT_EQ(editor->nailSprite->getTexture(), editor->colourPicture(true, 3).get()) << "the polish is gone";
    EXPECT_TRUE(harness->logContains("glimmora: Name Main_Print_3.png"));
    EXPECT_FALSE(harness->logContains("glimmora: Name Main_Print_9.png"));
    closeNail();

    // Sharing onto the full disk keeps the earlier picture whole, and leaves nothing beside it.
    share();
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
    EXPECT_TRUE(readBytes(picture()) == earlierPicture) << "the earlier picture was touched";
    for (const std::string& name : filesIn(writable))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    EXPECT_EQ(linesWith("this run keeps its changes in memory"), 1u) << "said once, not at every flush";
    EXPECT_EQ(linesWith("cannot save picture"), 1u);

    // Space again: the next flush writes what was kept, and a share is offered.
    disk.free();
    openNail(4);
    EXPECT_EQ(linesWith("change(s) kept in memory to " + (writable / "settings.sqlite").string(),
                        engine::LogLevel::Info),
              1u);
    closeNail();
    share();
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 2u);
    EXPECT_FALSE(readBytes(picture()) == earlierPicture);

    // What a later run reads (before its launch clears the nail flags) is this run's.
    harness->shutdown();
    engine::Files::getInstance()->setWritableDirectory(writable.string());
    auto* store = engine::SettingsStore::getInstance();
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(store->getBool(game::nailCreateKey(1, f))) << f;
    EXPECT_EQ(store->getString(game::stampKey(300)), "Main_Print_3.png");
    engine::shutDownServices();
    EXPECT_EQ(linesWith("this run keeps its changes in memory"), 1u);
    harness.reset();
}

TEST_P(FullDisk, TheEditorReadsBackWhatWasStoredAndTheSharedPictureStaysWhole) {
    playInAChild([this] { play(); });
}

INSTANTIATE_TEST_SUITE_P(Disk, FullDisk, ::testing::Values(Filling::SmallFileSystem, Filling::FileSizeLimit),
                         [](const auto& p) {
                             return std::string(p.param == Filling::SmallFileSystem ? "SmallFileSystem"
                                                                                    : "FileSizeLimit");
                         });

}  // namespace
}  // namespace glimmora::test
