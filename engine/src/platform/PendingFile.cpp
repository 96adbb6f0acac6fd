/*
 * Replaces a file so that its path shows either the old content or the complete new one. The order
 * is open, writes to the stream, then keep, which flushes, syncs, closes and renames; replaceFile
 * does all of it for one block of memory. Until keep succeeds the data sits in a temporary file
 * beside the target, and discard, also run by the destructor, removes it.
 */
#include "engine/platform/PendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string reason(const std::string& step, const std::string& file, int err) {
    return step + " " + file + ": " + std::strerror(err);
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the directory is; a file system that cannot sync one has nothing
// more to do, so this is best effort.
void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PendingFile::~PendingFile() {
    discard();
}

bool PendingFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    // Shared by every PendingFile in the process, and atomic so that two threads get different
    // names.
    static std::atomic<unsigned> counter{0};
    // Named by process and count rather than at random, and created with the usual permissions (the
    // umask applies, as for any new file); a name left by a dead process is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + ".partial-" + std::to_string(static_cast<long>(::getpid())) + "-" +
                                 std::to_string(counter.fetch_add(1) + 1);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = reason("creating the temporary file", name, errno);
            return false;
        }
        stream_ = ::fdopen(fd, "wb");
        if (!stream_) {
            // The message is built first, since close and unlink may change errno.
            error = reason("opening the temporary file", name, errno);
            ::close(fd);
            ::unlink(name.c_str());
            return false;
        }
        temporary_ = name;
        return true;
    }
    error = "no unused temporary name beside " + path;
    return false;
}

bool PendingFile::keep(std::string& error) {
    if (!stream_) {
        error = "no temporary file is open for " + path_;
        return false;
    }
    // Only the first failure is kept and the later steps are skipped, but the stream is closed
    // whatever happened.
    std::string failed;
    if (std::fflush(stream_) != 0) {
        failed = reason("writing", temporary_, errno);
    } else if (std::ferror(stream_)) {
        // The failed write was an earlier one, so errno may no longer describe it.
        failed = "writing " + temporary_ + ": a write failed";
    } else if (::fsync(::fileno(stream_)) != 0) {
        failed = reason("syncing", temporary_, errno);
    }
    const int closed = std::fclose(stream_);
    const int closeErrno = errno;
    // fclose ends the stream even when it fails; clearing the pointer stops discard from closing
    // it again.
    stream_ = nullptr;
    if (failed.empty() && closed != 0) failed = reason("closing", temporary_, closeErrno);
    if (failed.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0)
        failed = "renaming " + temporary_ + " over it: " + std::strerror(errno);
    if (!failed.empty()) {
        error = failed;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    syncDirectory(directoryOf(path_));
    return true;
}

void PendingFile::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool replaceFile(const std::string& path, const void* data, size_t size, std::string& error) {
    PendingFile file;
    if (!file.open(path, error)) return false;
    // With size 0 fwrite is skipped, `data` may be null, and the result is an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file.stream()) != size) {
        error = reason("writing", file.temporaryPath(), errno);
        return false;
    }
    return file.keep(error);
}

}  // namespace engine
