// A folder whose space runs out and comes back when a test says so, and a test case played in a child
// process of its own (this test program again), since what fills the disk there (a mount of its own,
// a file size limit) must not reach the process running the other tests.
#pragma once

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace glimmora::test {

inline constexpr const char* kChildVariable = "GLIMMORA_FULL_DISK_CHILD";
inline constexpr int kChildSkipped = 77;

enum class Filling {
    SmallFileSystem,  // a small tmpfs of its own, filled with a file: writes fail with ENOSPC
    FileSizeLimit,    // RLIMIT_FSIZE at nothing: no file can grow, writes fail with EFBIG
};

inline void PrintTo(Filling f, std::ostream* os) {
    *os << (f == Filling::SmallFileSystem ? "SmallFileSystem" : "FileSizeLimit");
}

inline bool writeText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Mounts a small tmpfs on `dir`, seen by this process alone: as root in a mount namespace of its own,
// or else as root of a user namespace of its own, where the machine allows one.
inline bool mountSmallFileSystem(const std::string& dir, std::string& error) {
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
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-full-disk-XXXXXX").string();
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
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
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

// In the child (kChildVariable set): plays the case, and ends the child as a skip when it skipped. In the
// parent: runs the current test in a child and reports its outcome here.
template <typename Play>
void playInAChild(Play&& play) {
    if (std::getenv(kChildVariable)) {
        play();
        std::fflush(stdout);
        if (::testing::Test::IsSkipped()) std::_Exit(kChildSkipped);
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
    EXPECT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == kChildSkipped)
        GTEST_SKIP() << "this machine cannot fill a disk that way (above)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are above";
}

}  // namespace glimmora::test
