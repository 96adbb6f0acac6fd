/*
 * Sets up what the effect tests share: an asset directory, a fixed random seed and a tolerant
 * rectangle comparison. A test starts on the fixture folder and can switch to a scratch directory
 * with files of its own, which TearDown deletes with its contents.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Random.h"
#include "engine/base/Types.h"
#include "engine/platform/Files.h"

namespace fxtest {

using enginetest::kFrame;

// Assets from the fixture folder and a fixed random seed.
class FxTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        engine::Files::getInstance()->setAssetDirectory(GLIMMORA_FIXTURE_DIR);
        engine::seedRandom(1234);
    }

    void TearDown() override {
        EngineTest::TearDown();
        if (!scratch_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch_, ec);
        }
    }

    // A fresh asset directory holding just these files.
    void useScratchAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        if (scratch_.empty()) {
            // mkdtemp writes the real name over the six X characters, so the pattern has to be a
            // string that can be modified.
            std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-fx-XXXXXX").string();
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            scratch_ = pattern;
        }
        // Files left from an earlier call go first, so a case that leaves a file out really runs
        // without it.
        for (const auto& entry : std::filesystem::directory_iterator(scratch_))
            std::filesystem::remove(entry);
        for (const auto& [name, text] : files) std::ofstream(scratch_ / name, std::ios::binary) << text;
        engine::Files::getInstance()->setAssetDirectory(scratch_.string());
    }

    std::filesystem::path scratch_;
};

inline void expectRectNear(const engine::Rect& actual, const engine::Rect& expected,
                           float tolerance = 1e-3f) {
    // Comparing the four edges applies the tolerance to the far corner too, not to a width.
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), tolerance);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), tolerance);
    EXPECT_NEAR(actual.getMaxX(), expected.getMaxX(), tolerance);
    EXPECT_NEAR(actual.getMaxY(), expected.getMaxY(), tolerance);
}

}  // namespace fxtest
