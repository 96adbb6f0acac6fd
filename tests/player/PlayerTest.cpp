/*
 * Checks that runPlayer refuses a malformed script before it launches the application, and that
 * parsePlayerOptions turns a command line into either options or an error. The first test goes
 * through a real script in the temporary folder; the second works on argument arrays alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Player.h"
#include "PlayerOptions.h"
#include "engine/app/Application.h"

namespace glimmora {
namespace {

// A launch here succeeds and is counted, so a count of 0 after runPlayer shows that onLaunch was
// not reached.
class CountingApp : public engine::Application {
  public:
    bool onLaunch() override {
        ++launches;
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    int launches = 0;
};

TEST(Player, MalformedScriptLineFailsWithItsNumberBeforeAnythingIsPlayed) {
    const auto script = std::filesystem::temp_directory_path() / "glimmora-bad.replay";
    std::ofstream(script) << "wait 1\n# fine\ntap 10 oops\nshot never.png\n";
    PlayerOptions options;
    options.headless = true;
    options.scriptFile = script.string();
    options.writableDir = (std::filesystem::temp_directory_path() / "glimmora-bad-writable").string();
    CountingApp app;

    testing::internal::CaptureStderr();
    const int code = runPlayer(options, app);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(code, 0);
    EXPECT_NE(err.find("line 3"), std::string::npos) << err;
    EXPECT_EQ(app.launches, 0);
    std::filesystem::remove(script);
}

TEST(PlayerOptions, ParsesTheCommandLineAndRefusesBadValues) {
    const char* good[] = {"glimmora",   "--headless", "--size",   "720x1280", "--seed", "42",
                          "--script",   "a.replay",   "--shots",  "out",      "--log",  "l.txt",
                          "--writable", "/tmp/w",     "--assets", "/tmp/a"};
    const auto parsed = parsePlayerOptions(static_cast<int>(std::size(good)), good);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.width, 720);
    EXPECT_EQ(parsed.options.height, 1280);
    EXPECT_EQ(parsed.options.seed, 42u);
    EXPECT_EQ(parsed.options.scriptFile, "a.replay");
    EXPECT_EQ(parsed.options.writableDir, "/tmp/w");

    // In order: no height, a zero width, a negative seed, a seed beyond 32 bits, an option without
    // its value, and an unknown option.
    const std::vector<std::vector<const char*>> bad = {
        {"glimmora", "--size", "720"},         {"glimmora", "--size", "0x10"}, {"glimmora", "--seed", "-1"},
        {"glimmora", "--seed", "99999999999"}, {"glimmora", "--script"},       {"glimmora", "--fullscreen"},
    };
    for (const auto& argv : bad) {
        EXPECT_TRUE(parsePlayerOptions(static_cast<int>(argv.size()), argv.data()).error) << argv[1];
    }
}

}  // namespace
}  // namespace glimmora
