/*
 * Checks that a recording replaces an existing script only at finish(). The test puts an old
 * script in a fresh folder, feeds the recorder two frames, and compares the script's text and the
 * folder's file count before and after finishing.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ReplayRecorder.h"
#include "ReplayScript.h"
#include "engine/events/InputEvent.h"

namespace glimmora {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts direct entries only; a subfolder would count as one.
size_t filesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A recording goes in place of the old script only when it is finished: a run that dies midway leaves
// the old script whole.
TEST(RecorderFile, TheOldScriptStaysWholeUntilTheRecordingIsFinished) {
    // mkdtemp writes the chosen name over the X's in this string, so dir is taken from it only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "glimmora-recorder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "run.replay";
    const std::string old = "# an older recording\ntap 10 20\n";
    std::ofstream(script) << old;

    {
        ReplayRecorder recorder;
        ASSERT_TRUE(recorder.open(script.string()));
        engine::InputEvent touch;
        touch.viewPoint = engine::Vec2(30, 40);
        // The idle frame becomes a command of its own, so the touch in the next frame is
        // commands[1], a Down.
        recorder.frame({});
        recorder.frame({touch});
        EXPECT_EQ(readText(script), old);
        EXPECT_EQ(filesIn(dir), 2u) << "the recording goes to a file of its own meanwhile";
        recorder.finish();
    }
    const std::string recorded = readText(script);
    const ReplayParseResult parsed = parseReplayScript(recorded);
    ASSERT_FALSE(parsed.error) << *parsed.error << "\n" << recorded;
    ASSERT_EQ(parsed.commands.size(), 2u) << recorded;
    EXPECT_EQ(parsed.commands[1].kind, ReplayCommand::Kind::Down);
    // Back to one entry: the separate file must not outlive finish().
    EXPECT_EQ(filesIn(dir), 1u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glimmora
