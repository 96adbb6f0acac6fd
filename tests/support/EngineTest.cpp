/*
 * Gives engine tests a clean start, a record of the log and ways to look at results: stored
 * settings, drawn pixels and files. The fixture resets the engine before, after and at the end of
 * a test, while its LogCapture member listens through a log sink. Log lines arrive in the sink's
 * callback and are read through copies, both under one mutex. Frame maps design points to pixel
 * rows, and a look-up outside the picture fails the running test.
 */
#include "EngineTest.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/Services.h"
#include "engine/platform/Files.h"
#include "engine/view/View.h"

namespace enginetest {

std::string storedInFile(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value = "-";
    // Opened read-only, so asking about a missing file doesn't create one; the answer then stays
    // "-", as it does for a missing table or key.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // The text belongs to the statement, so it is copied before the finalize below. A row
            // holding NULL gives "", not "-".
            value = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
    }
    // Runs even after a failed open, which can still leave a handle to free. The statement must be
    // finalized first, or the close is refused.
    sqlite3_close(db);
    return value;
}

void resetEngine() {
    engine::shutDownServices();
}

void stepFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->step(dt);
}

LogCapture::LogCapture() {
    handle_ = engine::addLogSink(
        [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({level, tag, message});
            // The 513th line pushes out the first. An error pushed out here can still be kept in
            // errors_.
            if (lines_.size() > kKeptLines) {
                lines_.pop_front();
                ++droppedLines_;
            }
            if (level != engine::LogLevel::Error) return;
            // Past the first ones, only errors of a new kind: a run repeating one error stays small, and
            // an error no test allows is still seen.
            const bool repeat = errors_.size() >= kKeptErrors &&
                                std::any_of(errors_.begin(), errors_.end(), [&](const LogLine& kept) {
                                    return kept.tag == tag && kept.message == message;
                                });
            if (repeat)
                ++droppedErrors_;
            else
                errors_.push_back({level, tag, message});
        });
}

LogCapture::~LogCapture() {
    engine::removeLogSink(handle_);
}

std::vector<LogLine> LogCapture::at(engine::LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken from errors_ because lines_ may have lost the older errors.
    if (level == engine::LogLevel::Error) return errors_;
    std::vector<LogLine> found;
    for (const LogLine& line : lines_) {
        if (line.level == level) found.push_back(line);
    }
    return found;
}

size_t LogCapture::droppedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return droppedLines_;
}

size_t LogCapture::droppedErrors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return droppedErrors_;
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> found;
    // at() takes the lock and returns a copy. Locking here as well would deadlock, since the mutex
    // isn't recursive.
    for (const LogLine& line : at(engine::LogLevel::Error)) found.push_back(line.text());
    return found;
}

size_t LogCapture::errorsMentioning(const std::string& text, const std::string& also) const {
    size_t n = 0;
    for (const LogLine& line : at(engine::LogLevel::Error)) {
        // Only the message is searched; a text that appears just in the tag doesn't count.
        const bool both =
            line.message.find(text) != std::string::npos && line.message.find(also) != std::string::npos;
        n += both ? 1 : 0;
    }
    return n;
}

// The sink stays registered, so capture goes on from empty.
void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    errors_.clear();
    droppedLines_ = 0;
    droppedErrors_ = 0;
}

Frame Frame::read(engine::View& view) {
    Frame frame{view.readPixels()};
    frame.designHeight = view.getDesignSize().height;
    frame.scaleX = view.getScaleX();
    frame.scaleY = view.getScaleY();
    return frame;
}

engine::Rgba Frame::at(engine::Vec2 design) const {
    // At scale 0.5, design x 101 gives 50.5 and so pixel 50. Floor, unlike a plain cast, sends
    // -0.5 to -1, which pixel() rejects, rather than to column 0.
    const int x = static_cast<int>(std::floor(design.x * scaleX));
    const int fromBottom = static_cast<int>(std::floor(design.y * scaleY));
    // Rows are stored top first: in a 512-pixel-high frame, design y 0 is row 511.
    return pixel(x, height - 1 - fromBottom);
}

engine::Rgba Frame::pixel(int x, int y) const {
    // The size test also catches an empty or short read-back, whose width and height alone would
    // let the index run past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the " << width << "x" << height
                      << " frame";
        return {0, 0, 0, 0};
    }
    // Four bytes a pixel: (10, 2) in a 384-wide frame starts at byte (2 * 384 + 10) * 4 = 3112.
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

FontAssets::FontAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-fonts-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    EXPECT_FALSE(dir_.empty()) << "cannot make a scratch asset directory";
    std::error_code failed;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ + "/font64.ttf",
                               failed);
    EXPECT_FALSE(failed) << "cannot copy DejaVu Sans: " << failed.message();
    std::ofstream(dir_ + "/broken.ttf") << "this is not a font\n";
    engine::Files::getInstance()->setAssetDirectory(dir_);
}

FontAssets::~FontAssets() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

EngineTest::EngineTest() {
    engine::setLogToStderr(std::getenv("GLIMMORA_TEST_LOG") != nullptr);
    // The log member is built before this body runs, so it also hears what this reset logs.
    resetEngine();
}

void EngineTest::TearDown() {
    // Resets while the derived fixture's members still exist; by the destructor's reset they are
    // gone.
    resetEngine();
}

EngineTest::~EngineTest() {
    resetEngine();
    // The stderr switch outlives the fixture, so it is turned back on here.
    engine::setLogToStderr(true);
}

void ScratchDirTest::SetUp() {
    // A fatal failure in SetUp makes the framework skip the test body.
    ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder";
}

void ScratchDirTest::writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file can be read back at
    // once.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ScratchDirTest::readFile(const std::filesystem::path& path) {
    // A file that can't be opened reads as "", the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace enginetest
