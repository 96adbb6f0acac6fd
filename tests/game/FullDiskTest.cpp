// The disk filling up in the middle of play, and freeing again. Each case runs in a child process of
// its own (this test program again), since what fills the disk there (a mount of its own, a file size
// limit) must not reach this process.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "HandsFixture.h"
#include "engine/app/Services.h"
#include "engine/platform/Files.h"

extern char** environ;

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "GLIMMORA_FULL_DISK_CHILD";
constexpr int kChildSkipped = 77;

enum class Filling {
    SmallFileSystem,  // a small tmpfs of its own, filled with a file: writes fail with ENOSPC
    FileSizeLimit,    // RLIMIT_FSIZE at nothing: no file can grow, writes fail with EFBIG
};

void PrintTo(Filling f, std::ostream* os) {
    *os << (f == Filling::SmallFileSystem ? "SmallFileSystem" : "FileSizeLimit");
}

bool writeText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Mounts a small tmpfs on `dir`, seen by this process alone: as root in a mount namespace of its own,
// or else as root of a user namespace of its own, where the machine allows one.
bool mountSmallFileSystem(const std::string& dir, std::string& error) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            error = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return false;
        }
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            error = "cannot map the user into its namespace";
            return false;
        }
    }
    // Nothing mounted here may show outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("glimmora-full-disk", dir.c_str(), "tmpfs", 0, "size=16m") != 0) {
        error = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// A folder whose space runs out and comes back when the test says so.
class FillingFolder {
  public:
    explicit FillingFolder(Filling how) : how_(how) {
        std::string pattern = (fs::temp_directory_path() / "glimmora-full-disk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error_ = "cannot make a folder";
            return;
        }
        path_ = pattern;
        if (how_ == Filling::SmallFileSystem) {
            mounted_ = mountSmallFileSystem(path_, error_);
            if (!mounted_) return;
        } else {
            ::getrlimit(RLIMIT_FSIZE, &limit_);
            // Past the limit a write ends the process with SIGXFSZ; ignored, it fails as on a full disk.
            ::signal(SIGXFSZ, SIG_IGN);
        }
        ready_ = true;
    }
    ~FillingFolder() {
        free();
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    FillingFolder(const FillingFolder&) = delete;
    FillingFolder& operator=(const FillingFolder&) = delete;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    void fill() {
        if (how_ == Filling::FileSizeLimit) {
            const rlimit nothing{0, limit_.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &nothing);
            return;
        }
        std::FILE* filler = std::fopen((path_ + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::setvbuf(filler, nullptr, _IONBF, 0);
        // Big pieces first, then pages, until not one more page is left.
        const std::vector<char> piece(1 << 16, 'f');
        for (const size_t size : {piece.size(), size_t{4096}}) {
            while (std::fwrite(piece.data(), 1, size, filler) == size) {
            }
            std::clearerr(filler);
        }
        std::fclose(filler);
    }

    void free() {
        if (how_ == Filling::FileSizeLimit) {
            ::setrlimit(RLIMIT_FSIZE, &limit_);
        } else if (mounted_) {
            ::unlink((path_ + "/filler").c_str());
        }
    }

  private:
    Filling how_;
    std::string path_;
    std::string error_;
    bool mounted_ = false;
    bool ready_ = false;
    rlimit limit_{};
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public HandsFixture, public ::testing::WithParamInterface<Filling> {
  protected:
    // A new launch on the same writable directory, back on a fresh hands view.
    void restart() {
        harness->shutdown();
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        harness->frames(1);
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }
    void share() {
        press(view->settingsButton);
        harness->wait(0.6);
        press(view->shareButton);
        harness->frames(1);
        press(view->settingsButton);
        harness->wait(0.6);
    }
    fs::path picture() const { return fs::path(harness->writableDir()) / "Image_Save.png"; }
    size_t linesWith(const std::string& text, engine::LogLevel level = engine::LogLevel::Error) const {
        size_t n = 0;
        for (const auto& line : harness->logLines())
            n += line.level == level && line.message.find(text) != std::string::npos;
        return n;
    }

    void play();
};

void FullDisk::play() {
    FillingFolder disk(GetParam());
    if (!disk.ready()) GTEST_SKIP() << disk.error();
    ::setenv("TMPDIR", disk.path().c_str(), 1);  // the harness makes its writable directory there
    openHandsView();
    ASSERT_EQ(harness->writableDir().rfind(disk.path(), 0), 0u);
    const fs::path writable = harness->writableDir();

    // An earlier run, with room: a leaf on the middle nail, a picture shared.
    openNail(3);
    stamp(9, 2, {{385, 560}});
    closeNail();
    share();
    ASSERT_EQ(harness->host().count("ShowShareDailog"), 1u);
    const std::string earlierPicture = readBytes(picture());
    ASSERT_GT(earlierPicture.size(), 1000u);
    restart();

    // This run fills the disk: a heart on a polished nail, copied to all five.
    disk.fill();
    harness->expectError("this run keeps its changes in memory");
    harness->expectError("cannot save picture " + picture().string() + ": writing " + picture().string());
    harness->expectError("share: " + picture().string() + " was not written; nothing to share");
    openNail(2);
    paint(4);
    stamp(3, 4, {{385, 560}});
    choose(view->applyButton);
    answer(true);
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(storedFlag(game::nailCreateKey(1, f))) << f;

    // The middle nail in the editor shows what was just stored: the heart, on the polish.
    openNail(3);
    ASSERT_NE(editor->getChildByTag(300), nullptr);
    EXPECT_TRUE(shows(editor->getChildByTag(300), "Main_Print_3.png"));
    EXPECT_EQ(editor->getChildByTag(301), nullptr);
    EXPECT_EQ(editor->nailSprite->getTexture(), editor->colourPicture(true, 3).get()) << "the polish is gone";
    EXPECT_TRUE(harness->logContains("glimmora: Name Main_Print_3.png"));
    EXPECT_FALSE(harness->logContains("glimmora: Name Main_Print_9.png"));
    closeNail();

    // Sharing onto the full disk keeps the earlier picture whole, and leaves nothing beside it.
    share();
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
    EXPECT_TRUE(readBytes(picture()) == earlierPicture) << "the earlier picture was touched";
    for (const std::string& name : filesIn(writable))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    EXPECT_EQ(linesWith("this run keeps its changes in memory"), 1u) << "said once, not at every flush";
    EXPECT_EQ(linesWith("cannot save picture"), 1u);

    // Space again: the next flush writes what was kept, and a share is offered.
    disk.free();
    openNail(4);
    EXPECT_EQ(linesWith("change(s) kept in memory to " + (writable / "settings.sqlite").string(),
                        engine::LogLevel::Info),
              1u);
    closeNail();
    share();
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 2u);
    EXPECT_FALSE(readBytes(picture()) == earlierPicture);

    // What a later run reads (before its launch clears the nail flags) is this run's.
    harness->shutdown();
    engine::Files::getInstance()->setWritableDirectory(writable.string());
    auto* store = engine::SettingsStore::getInstance();
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(store->getBool(game::nailCreateKey(1, f))) << f;
    EXPECT_EQ(store->getString(game::stampKey(300)), "Main_Print_3.png");
    engine::shutDownServices();
    EXPECT_EQ(linesWith("this run keeps its changes in memory"), 1u);
    harness.reset();
}

TEST_P(FullDisk, TheEditorReadsBackWhatWasStoredAndTheSharedPictureStaysWhole) {
    if (std::getenv(kChildVariable)) {
        play();
        std::fflush(stdout);
        if (IsSkipped()) std::_Exit(kChildSkipped);
        return;
    }
    // This process stays as it is: the case is played by a copy of this program, whose report shows
    // above its failure here.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> argv{program.data(), filter.data(), nullptr};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == kChildSkipped)
        GTEST_SKIP() << "this machine cannot fill a disk that way (above)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are above";
}

INSTANTIATE_TEST_SUITE_P(Disk, FullDisk, ::testing::Values(Filling::SmallFileSystem, Filling::FileSizeLimit),
                         [](const auto& p) {
                             return std::string(p.param == Filling::SmallFileSystem ? "SmallFileSystem"
                                                                                    : "FileSizeLimit");
                         });

}  // namespace
}  // namespace glimmora::test
