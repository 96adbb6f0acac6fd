// A save onto a full disk: the player is told, the album keeps what it held byte for byte, and once
// there is room again saving works and the earlier look still opens whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "AlbumFixture.h"
#include "AlbumToast.h"
#include "FillingFolder.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> filesWithBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

class AlbumFullDisk : public AlbumFixture, public ::testing::WithParamInterface<Filling> {
  protected:
    void play();
};

void AlbumFullDisk::play() {
    FillingFolder disk(GetParam());
    if (!disk.ready()) GTEST_SKIP() << disk.error();
    ::setenv("TMPDIR", disk.path().c_str(), 1);  // the harness makes its writable directory there
    openHandsView();
    openNail(2);
    paint(4);
    closeNail();
    saveLook();
    ASSERT_EQ(rows(), 1);
    const std::map<std::string, std::string> before = filesWithBytes(albumFolder());

    disk.fill();
    harness->expectError("album: look 2: cannot write");
    harness->allowError("this run keeps its changes in memory");
    press(view->saveLookButton);
    untilTheAlbumReports();
    EXPECT_TRUE(showsToast(view, game::kDiskFullMessage));
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(filesWithBytes(albumFolder()) == before) << "the album's files changed, or some were left";
    letTheToastGo();

    disk.free();
    saveLook();
    EXPECT_TRUE(showsToast(view, game::kLookSaved));
    EXPECT_EQ(rows(), 2);
    restartToTitle();
    openAlbumFromTitle();
    ASSERT_EQ(album->items().size(), 2u);
    openLook(1);  // the older one, saved before the disk filled
    EXPECT_FALSE(nail(true, 2)->getTexture()->isPlaceholder());
    harness.reset();
}

TEST_P(AlbumFullDisk, SavingOntoAFullDiskSaysSoAndLosesNothing) {
    playInAChild([this] { play(); });
}

INSTANTIATE_TEST_SUITE_P(Disk, AlbumFullDisk,
                         ::testing::Values(Filling::SmallFileSystem, Filling::FileSizeLimit),
                         [](const auto& p) {
                             return std::string(p.param == Filling::SmallFileSystem ? "SmallFileSystem"
                                                                                    : "FileSizeLimit");
                         });

}  // namespace
}  // namespace glimmora::test
