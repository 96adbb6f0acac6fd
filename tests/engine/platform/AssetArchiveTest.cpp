// Assets read from a zip archive (an APK keeps them under "assets/") as from a directory.
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "ZipArchive.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;
using enginetest::ZipEntry;

class AssetArchiveTest : public enginetest::ScratchDirTest {
  protected:
    fs::path zip(const std::string& name, const std::vector<ZipEntry>& entries) {
        const fs::path file = root_ / name;
        std::string error;
        EXPECT_TRUE(enginetest::writeZip(file, entries, error)) << error;
        return file;
    }

    // What an APK holds: code and resources beside the assets, some entries stored, some deflated.
    fs::path apk() {
        const std::string big(100000, 'x');
        return zip("game.apk", {{"classes.dex", "code"},
                                {"AndroidManifest.xml", "manifest"},
                                {"assets/a.png", "A", true},
                                {"assets/sub/b.png", "B"},
                                {"assets/..a.png", "dots"},
                                {"assets/big.bin", big},
                                {"res/x.png", "resource"}});
    }
};

TEST_F(AssetArchiveTest, ReadsTheAssetsFolderOnlyAndRefusesNamesThatLeaveIt) {
    struct Case {
        const char* name;
        const char* expected;  // nullptr: not found
        bool refused;
    };
    const Case cases[] = {
        {"a.png", "A", false},
        {"sub/b.png", "B", false},
        {"..a.png", "dots", false},
        {"missing.png", nullptr, false},
        {"classes.dex", nullptr, false},  // beside the folder, not in it
        {"sub", nullptr, false},          // a folder is no asset
        {"../classes.dex", nullptr, true},
        {"/assets/a.png", nullptr, true},
        {"sub/../a.png", nullptr, true},
    };
    auto* files = engine::Files::getInstance();
    ASSERT_TRUE(files->setAssetArchive(apk().string()));
    EXPECT_EQ(files->getAssetDirectory(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const auto text = files->readText(c.name);
        EXPECT_EQ(files->exists(c.name), c.expected != nullptr);
        if (c.expected) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, c.expected);
        } else {
            EXPECT_FALSE(text.has_value());
        }
        EXPECT_EQ(log.errorsMentioning(c.name) > 0, c.refused);
        if (!c.refused) {
            EXPECT_TRUE(log.errors().empty());
        }
    }
    const auto big = files->readBytes("big.bin");
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->size(), 100000u);
    EXPECT_TRUE(std::all_of(big->begin(), big->end(), [](uint8_t b) { return b == 'x'; }));
}

// A file that is not a usable archive is refused with one error line saying which and why, and the
// assets in use stay.
TEST_F(AssetArchiveTest, ABrokenArchiveGivesOneErrorLineAndKeepsTheAssetsInUse) {
    const fs::path good = apk();
    const std::string goodBytes = readFile(good);
    writeFile(root_ / "text.zip", "this is not a zip archive at all, only text that goes on for a while");
    writeFile(root_ / "empty.zip", "");
    writeFile(root_ / "half.zip", goodBytes.substr(0, goodBytes.size() / 2));
    // The end of the archive says where its directory starts; pointing it elsewhere breaks it.
    std::string patched = goodBytes;
    const size_t end = patched.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    patched[end + 16] = static_cast<char>(patched[end + 16] ^ 0x5a);
    writeFile(root_ / "patched.zip", patched);
    const fs::path noAssets = zip("code-only.apk", {{"classes.dex", "code"}, {"assets/", ""}});
    fs::create_directories(root_ / "folder.zip");

    struct Case {
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {"text.zip", "not a zip archive"},
        {"empty.zip", "not a zip archive"},
        {"half.zip", "not a zip archive"},
        {"patched.zip", "inconsistent"},
        {"code-only.apk", "nothing under assets/"},
        {"missing.zip", "no such file"},
        {"folder.zip", "a directory, not a zip archive"},
    };
    writeFile(root_ / "dir" / "kept.txt", "still here");
    auto* files = engine::Files::getInstance();
    files->setAssetDirectory((root_ / "dir").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        log.clear();
        EXPECT_FALSE(files->setAssetArchive((root_ / c.file).string()));
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errorsMentioning(c.file, c.why), 1u) << log.errors()[0];
        EXPECT_EQ(files->readText("kept.txt").value_or(""), "still here");
    }
}

// An entry whose bytes were damaged after the archive was written reads as missing, with an error line
// naming it; the others read as before.
TEST_F(AssetArchiveTest, ADamagedEntryIsLoggedAndTheOthersStillRead) {
    const std::string payload = "0123456789abcdefghij-the-stored-bytes";
    const fs::path file =
        zip("damaged.apk", {{"assets/good.txt", "fine", true}, {"assets/bad.txt", payload, true}});
    std::string bytes = readFile(file);
    const size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = '#';
    writeFile(file, bytes);

    auto* files = engine::Files::getInstance();
    ASSERT_TRUE(files->setAssetArchive(file.string()));
    EXPECT_FALSE(files->readBytes("bad.txt").has_value());
    EXPECT_EQ(log.errorsMentioning("bad.txt", "damaged.apk"), 1u);
    EXPECT_EQ(files->readText("good.txt").value_or(""), "fine");
}

// Pictures are read ahead on workers while the main thread reads too: one archive serves them all.
TEST_F(AssetArchiveTest, ManyThreadsReadOneArchiveAtOnce) {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 16; ++i)
        entries.push_back({"assets/f" + std::to_string(i), std::string(5000 + i, char('a' + i))});
    std::string error;
    std::shared_ptr<const engine::AssetSource> source =
        engine::AssetSource::fromArchive(zip("many.zip", entries).string(), error);
    ASSERT_TRUE(source) << error;
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                const int i = (t + round) % 16;
                const auto data = source->read("f" + std::to_string(i));
                if (!data || data->size() != static_cast<size_t>(5000 + i) ||
                    std::any_of(data->begin(), data->end(), [i](uint8_t b) { return b != 'a' + i; }))
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
