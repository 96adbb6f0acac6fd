#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Textures.h"
#include "engine/Types.h"

namespace fxtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Assets from the fixture folder, a fresh director and random seed, error lines captured.
class FxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Files::getInstance()->setAssetDirectory(GLIMMORA_FIXTURE_DIR);
        engine::seedRandom(1234);
        engine::setLogToStderr(false);
        sink_ = engine::addLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                if (level == engine::LogLevel::Error) errors_.push_back(tag + ": " + message);
            });
    }

    void TearDown() override {
        engine::removeLogSink(sink_);
        engine::setLogToStderr(true);
        engine::Director::destroyInstance();
        engine::Textures::destroyInstance();
        engine::Files::destroyInstance();
        if (!scratch_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch_, ec);
        }
    }

    // A fresh asset directory holding just these files.
    void useScratchAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        if (scratch_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-fx-XXXXXX").string();
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            scratch_ = pattern;
        }
        for (const auto& entry : std::filesystem::directory_iterator(scratch_))
            std::filesystem::remove(entry);
        for (const auto& [name, text] : files) std::ofstream(scratch_ / name, std::ios::binary) << text;
        engine::Files::getInstance()->setAssetDirectory(scratch_.string());
    }

    std::vector<std::string> errors_;
    std::filesystem::path scratch_;
    int sink_ = 0;
};

inline void expectRectNear(const engine::Rect& actual, const engine::Rect& expected,
                           float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), tolerance);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), tolerance);
    EXPECT_NEAR(actual.getMaxX(), expected.getMaxX(), tolerance);
    EXPECT_NEAR(actual.getMaxY(), expected.getMaxY(), tolerance);
}

}  // namespace fxtest
