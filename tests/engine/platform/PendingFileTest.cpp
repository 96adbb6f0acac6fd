/*
 * Checks that replacing a file ends with either the complete new bytes or the untouched old file,
 * and with no temporary beside it. Each test works in its scratch folder root_, calls replaceFile
 * or PendingFile, then reads the target and lists the folder through names(). The failures are
 * real ones: a missing folder, a directory in the target's place, a writer dropped halfway, and a
 * forked child that may write no file bytes and reports back through a pipe.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/platform/PendingFile.h"

namespace {

namespace fs = std::filesystem;

class PendingFileTest : public enginetest::ScratchDirTest {
  protected:
    // Every name in the folder, so that a temporary left behind shows.
    std::vector<std::string> names(const fs::path& dir) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            found.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so only sorted listings can be compared with ==.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(PendingFileTest, ReplacesTheFileWholeAndLeavesNothingElse) {
    const fs::path target = root_ / "Image_Save.png";
    writeFile(target, "the old picture");
    const std::string bytes(300000, '\x89');
    std::string error;
    ASSERT_TRUE(engine::replaceFile(target.string(), bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(names(root_), std::vector<std::string>{"Image_Save.png"});

    // A new file gets the permissions any new file gets here.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path fresh = root_ / "fresh.png";
    ASSERT_TRUE(engine::replaceFile(fresh.string(), "x", 1, error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // With a mask of 022 this expects 0666 & ~022 = 0644. umask can be read only by setting it,
    // hence the swap with 0 and straight back above.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST_F(PendingFileTest, EachFailingStepLeavesTheOldFileAndNoTemporaryAndSaysWhatFailed) {
    writeFile(root_ / "kept" / "Image_Save.png", "the old picture");
    // rename cannot put a file over a directory, so this case fails at the last step, when a
    // temporary already exists and has to be removed. The inner folder shows afterwards that the
    // directory in the way was not emptied.
    fs::create_directories(root_ / "occupied" / "Image_Save.png" / "inside");
    const struct {
        const char* what;
        fs::path target;
        const char* step;
    } cases[] = {
        {"no such folder", root_ / "missing" / "Image_Save.png", "creating the temporary file"},
        {"a folder in the way", root_ / "occupied" / "Image_Save.png", "renaming"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // directory_iterator throws on a folder that does not exist, so both listings are guarded
        // by fs::exists.
        const std::vector<std::string> before =
            fs::exists(c.target.parent_path()) ? names(c.target.parent_path()) : std::vector<std::string>{};
        std::string error;
        EXPECT_FALSE(engine::replaceFile(c.target.string(), "new", 3, error));
        EXPECT_NE(error.find(c.step), std::string::npos) << error;
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
        if (fs::exists(c.target.parent_path())) {
            EXPECT_EQ(names(c.target.parent_path()), before);
        }
    }
    EXPECT_TRUE(fs::is_directory(root_ / "occupied" / "Image_Save.png" / "inside"));

    // Written but given up: the old file stays, the temporary goes, also when the writer just goes away.
    const fs::path kept = root_ / "kept" / "Image_Save.png";
    for (const bool explicitly : {true, false}) {
        SCOPED_TRACE(explicitly ? "discarded" : "destroyed");
        {
            // The inner scope ends the writer's life before the folder is listed. Without
            // discard(), removing the temporary is left to the destructor.
            engine::PendingFile file;
            std::string error;
            ASSERT_TRUE(file.open(kept.string(), error)) << error;
            std::fputs("half a picture", file.stream());
            // Pushes the bytes out of the stdio buffer, so the temporary really holds half a
            // picture when it is given up.
            std::fflush(file.stream());
            EXPECT_TRUE(fs::exists(file.temporaryPath()));
            if (explicitly) file.discard();
        }
        EXPECT_EQ(names(kept.parent_path()), std::vector<std::string>{"Image_Save.png"});
        EXPECT_EQ(readFile(kept), "the old picture");
    }
}

// A disk that takes no more bytes, as a file size limit of nothing makes it, in a child process so the
// limit stays there. The limit would end the child with SIGXFSZ; ignored, the write fails instead.
TEST_F(PendingFileTest, AFullDiskLeavesTheOldFileWholeAndNamesTheWrite) {
    const fs::path target = root_ / "Image_Save.png";
    writeFile(target, "the old picture");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is 0. A write that would grow a regular file then fails with EFBIG,
        // while the pipe is not a regular file and still carries the report.
        const rlimit none{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        const std::string bytes(100000, 'p');
        std::string error;
        const bool written = engine::replaceFile(target.string(), bytes.data(), bytes.size(), error);
        // The outcome travels as text because a test failure recorded in the child would stay in
        // the child's copy of memory.
        const std::string report = (written ? "written" : "failed: ") + error;
        const bool told =
            ::write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(told ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    // read returns 0 only once every write end is closed, so the parent closes its own first or
    // this loop would never end. Reading comes before waitpid so that the child cannot hang on a
    // full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;

    // rfind with position 0 tries only the start of the text, which makes this a prefix check and
    // leaves the rest of the temporary's name open.
    EXPECT_EQ(report.rfind("failed: writing " + target.string() + ".partial-", 0), 0u) << report;
    EXPECT_NE(report.find(std::strerror(EFBIG)), std::string::npos) << report;
    EXPECT_EQ(readFile(target), "the old picture");
    EXPECT_EQ(names(root_), std::vector<std::string>{"Image_Save.png"});
}

}  // namespace
