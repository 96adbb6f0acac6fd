/*
 * A base fixture that gives each test its own temporary directory, drops the SettingsStore and
 * Files singletons before and after, and collects error messages through a log sink. A derived
 * SetUp has to call this one before it uses root_, and has to point Files at a directory itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

// A fresh temporary root per test, with the engine's singletons reset around it and error lines captured.
class FreshDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        engine::SettingsStore::destroyInstance();
        engine::Files::destroyInstance();
        sink_ = engine::addLogSink(
            [this](engine::LogLevel level, const std::string&, const std::string& message) {
                if (level == engine::LogLevel::Error) errors_.push_back(message);
            });
    }

    void TearDown() override {
        // The sink captures this, so it must be gone before the fixture is. Errors logged while
        // the store closes below are no longer collected.
        engine::removeLogSink(sink_);
        engine::SettingsStore::destroyInstance();
        engine::Files::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Both texts must occur in the same line; an empty b matches every line.
    bool errorMentions(const std::string& a, const std::string& b = "") const {
        for (const auto& line : errors_) {
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path root_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};
