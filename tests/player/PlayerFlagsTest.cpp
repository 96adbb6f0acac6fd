/*
 * Checks how the player treats its flags and its input, both by running it in this process and by
 * parsing argument lists alone. For a run, a fixture makes a scratch folder and builds headless
 * options around a script written there, and a small application counts its launches. A refused
 * script or asset folder must give exit code 2, a reason on stderr and a launch count of 0. The
 * statistics flag is judged by the pixels of the screenshots. The parsing tests start no player.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Player.h"
#include "PlayerOptions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"

namespace glimmora {
namespace {

// Launches like the game: its own view, the statistics off, an empty (black) scene.
class QuietApp : public engine::Application {
  public:
    bool onLaunch() override {
        ++launches;
        auto* director = engine::Director::getInstance();
        director->setView(engine::View::createDefault("quiet"));
        director->getView()->setDesignSize(768, 1024);
        // Turned off at launch on purpose: the statistics test needs a setting for the flag to win
        // over.
        director->setStatsShown(false);
        director->runFirstScene(engine::Scene::create());
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    // Still 0 after a refusal, which proves that the player stopped before calling onLaunch().
    int launches = 0;
};

class PlayerFlags : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side out of each other's
        // folders. Ids come round again, so a leftover folder of the same name is cleared first.
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmora-flags-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // With the error code passed in, a folder that cannot be removed does not throw out of the
        // teardown.
        std::filesystem::remove_all(dir_, ignored);
    }

    PlayerOptions headless(const std::string& script) const {
        PlayerOptions options;
        options.headless = true;
        options.scriptFile = script;
        options.assetDir = GLIMMORA_ASSET_DIR;
        options.writableDir = (dir_ / "writable").string();
        options.shotsDir = dir_.string();
        return options;
    }

    // Bright pixels in the bottom-left corner of a screenshot of a black scene.
    static int brightCornerPixels(const engine::Image& image) {
        // Looks at 200 columns of the last 110 rows, so the image must be at least that large.
        // Pixels take four bytes: in an image 768 wide, x 10 of row 914 starts at (914 * 768 + 10)
        // * 4 = 2807848. Red, green and blue must all be over 128; alpha is not looked at.
        int n = 0;
        for (int y = image.height - 110; y < image.height; ++y) {
            for (int x = 0; x < 200; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                n += p[0] > 128 && p[1] > 128 && p[2] > 128 ? 1 : 0;
            }
        }
        return n;
    }

    std::filesystem::path dir_;
};

TEST_F(PlayerFlags, StatsFlagWinsOverTheLaunchSetting) {
    const std::string script = (dir_ / "shot.replay").string();
    std::ofstream(script) << "wait 0.05\nshot with.png\n";
    PlayerOptions options = headless(script);
    options.showStats = true;
    QuietApp withStats;
    ASSERT_EQ(runPlayer(options, withStats), 0);

    // The same script path is written over, so the options still hold; the new shot name keeps the
    // first picture for the comparison.
    std::ofstream(script) << "wait 0.05\nshot without.png\n";
    options.showStats = false;
    QuietApp without;
    ASSERT_EQ(runPlayer(options, without), 0);

    const std::optional<engine::Image> on = engine::loadPng((dir_ / "with.png").string());
    const std::optional<engine::Image> off = engine::loadPng((dir_ / "without.png").string());
    ASSERT_TRUE(on && off);
    EXPECT_GT(brightCornerPixels(*on), 100);
    // The scene is black, so without the statistics not one bright pixel may remain; this also
    // shows that those counted above came from the flag.
    EXPECT_EQ(brightCornerPixels(*off), 0);
}

TEST_F(PlayerFlags, ScriptThatIsADirectoryIsRefusedBeforeLaunch) {
    QuietApp app;
    testing::internal::CaptureStderr();
    const int code = runPlayer(headless(dir_.string()), app);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("is a directory"), std::string::npos) << err;
    EXPECT_EQ(app.launches, 0);
}

TEST_F(PlayerFlags, ScriptWithTooLongAWaitIsRefusedWithItsLine) {
    const std::string script = (dir_ / "long.replay").string();
    std::ofstream(script) << "\xEF\xBB\xBFwait 1\ntap 1 2\nwait 35791395\n";
    QuietApp app;
    testing::internal::CaptureStderr();
    const int code = runPlayer(headless(script), app);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("line 3:"), std::string::npos) << err;
    EXPECT_EQ(app.launches, 0);
}

// One line instead of an error for every picture, sound and font the game would miss.
TEST_F(PlayerFlags, AssetFolderWithoutFilesIsRefusedWithOneLine) {
    // The script is a valid one, so only the asset folder can be the cause of the refusal.
    const std::string script = (dir_ / "short.replay").string();
    std::ofstream(script) << "wait 0.05\n";
    struct Case {
        const char* what;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"empty", dir_ / "empty"},
        {"only a folder in it", dir_ / "nested"},
    };
    std::filesystem::create_directories(dir_ / "empty");
    std::filesystem::create_directories(dir_ / "nested" / "inner");
    // A file one level down does not count: the folder given must hold files itself.
    std::ofstream(dir_ / "nested" / "inner" / "SplashIPAD.png") << "not where the game looks";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerOptions options = headless(script);
        options.assetDir = c.folder.string();
        QuietApp app;
        testing::internal::CaptureStderr();
        const int code = runPlayer(options, app);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        // Compared whole, so a second line on stderr would fail the test too.
        EXPECT_EQ(err, "glimmora: no assets in " + c.folder.string() +
                           ": it holds no files (the build makes them)\n");
        EXPECT_EQ(app.launches, 0);
    }
}

TEST(PlayerOptions, StatsFlag) {
    // As in main, the first argument is the program's name and is included in the count.
    const char* on[] = {"glimmora", "--stats"};
    const auto parsed = parsePlayerOptions(2, on);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_TRUE(parsed.options.showStats);
    const char* off[] = {"glimmora"};
    EXPECT_FALSE(parsePlayerOptions(1, off).options.showStats);
    EXPECT_NE(std::string(playerUsage()).find("[--stats]"), std::string::npos);
}

TEST(PlayerOptions, DamageFlags) {
    const char* both[] = {"glimmora", "--show-damage", "--full-redraws"};
    const auto parsed = parsePlayerOptions(3, both);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_TRUE(parsed.options.showDamage);
    EXPECT_TRUE(parsed.options.fullRedraws);
    // Both flags are off unless asked for.
    const char* none[] = {"glimmora"};
    const auto plain = parsePlayerOptions(1, none);
    EXPECT_FALSE(plain.options.showDamage);
    EXPECT_FALSE(plain.options.fullRedraws);
    EXPECT_NE(std::string(playerUsage()).find("[--show-damage] [--full-redraws]"), std::string::npos);
}

}  // namespace
}  // namespace glimmora
