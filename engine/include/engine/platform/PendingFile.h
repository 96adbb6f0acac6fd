#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace engine {

// A file that takes the place of another only once it is whole: written to a temporary file in the
// same directory, flushed and synced, then renamed over the old one and the directory synced. Until
// then, and whenever a step fails, the old file stays as it was. A process killed while writing
// leaves at most the temporary ("<name>.partial-<pid>-<n>") beside it.
class PendingFile {
  public:
    PendingFile() = default;
    // Discards what was not kept.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Makes the temporary file beside `path`. False, with what failed in `error`.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return stream_ != nullptr; }
    // Where the bytes go until keep().
    std::FILE* stream() const { return stream_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Puts what was written in place of the file. False, with the step that failed in `error`: the
    // temporary is removed and the old file left.
    bool keep(std::string& error);
    // Removes the temporary; the old file stays.
    void discard();

  private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

// Writes `size` bytes in place of the file at `path`, as a PendingFile does.
bool replaceFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace engine
