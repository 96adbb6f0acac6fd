/*
 * Reads assets by name from either a directory on disk or a folder inside a zip archive, behind
 * one interface. The public has and read first put the name through isAllowed and only then call
 * the source's hasChecked or readChecked, so those overrides rely on the name having been
 * screened. Both kinds put a stored prefix before the name, which is empty or ends in a slash. An
 * archive source keeps one libzip handle open for its whole life, shared by its callers under a
 * mutex.
 */
#include "engine/platform/AssetSource.h"

#include <zip.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "Files";

// An asset name must stay inside its directory or folder.
bool isRefusedName(const std::string& name) {
    // An absolute name is refused; the loop then compares whole path components, so "a/../b" is
    // refused while "a..b/c" is allowed.
    if (!name.empty() && name.front() == '/') return true;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

// Makes plain concatenation with a name work: "assets" becomes "assets/". An empty string stays
// empty, since a slash alone would turn it into the root.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

class DirectorySource : public AssetSource {
  public:
    explicit DirectorySource(std::string dir) : dir_(withTrailingSlash(std::move(dir))) {}
    std::string describe() const override { return "directory " + dir_; }
    const std::string& getDirectory() const override { return dir_; }

  protected:
    bool hasChecked(const std::string& name) const override {
        std::error_code ec;
        return std::filesystem::is_regular_file(dir_ + name, ec);
    }
    std::optional<std::vector<uint8_t>> readChecked(const std::string& name) const override {
        // A missing file is an ordinary miss and is not logged; the errors below are for a file
        // that exists but cannot be read.
        if (!hasChecked(name)) return std::nullopt;
        const std::string full = dir_ + name;
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            ENGINE_LOGE(kTag, "cannot open %s", full.c_str());
            return std::nullopt;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            ENGINE_LOGE(kTag, "cannot read %s", full.c_str());
            return std::nullopt;
        }
        return data;
    }

  private:
    std::string dir_;
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    // It goes inside a sentence.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

class ArchiveSource : public AssetSource {
  public:
    ArchiveSource(std::string file, zip_t* archive, std::string folder)
        : file_(std::move(file)), folder_(std::move(folder)), archive_(archive) {}
    // The source owns the handle; zip_discard closes it without writing anything back.
    ~ArchiveSource() override { zip_discard(archive_); }
    std::string describe() const override { return "archive " + file_; }
    const std::string& getDirectory() const override {
        static const std::string none;
        return none;
    }

  protected:
    bool hasChecked(const std::string& name) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return locate(name) >= 0;
    }
    std::optional<std::vector<uint8_t>> readChecked(const std::string& name) const override {
        // One archive handle for every thread: libzip wants one user at a time.
        std::lock_guard<std::mutex> lock(mutex_);
        // Calls locate rather than hasChecked, which would lock the same non-recursive mutex
        // again.
        const zip_int64_t index = locate(name);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            ENGINE_LOGE(kTag, "cannot read %s from %s: %s", name.c_str(), file_.c_str(),
                        zip_strerror(archive_));
            return std::nullopt;
        }
        zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!entry) {
            ENGINE_LOGE(kTag, "cannot read %s from %s: %s", name.c_str(), file_.c_str(),
                        zip_strerror(archive_));
            return std::nullopt;
        }
        std::vector<uint8_t> data(static_cast<size_t>(stat.size));
        // Read to the end (one byte past the size), where libzip checks the entry's checksum.
        zip_uint64_t got = 0;
        zip_int64_t n = 0;
        uint8_t past = 0;
        // zip_fread may return fewer bytes than asked for, so reading goes on until the size is
        // reached, the entry ends (0) or an error comes (negative).
        while (got < stat.size &&
               (n = zip_fread(entry, data.data() + got, static_cast<zip_uint64_t>(stat.size - got))) > 0)
            got += static_cast<zip_uint64_t>(n);
        // With a stated size of 5, a sixth byte makes n 1, and an entry ending after 3 leaves got
        // at 3; both fail the test below. An empty entry skips the loop and is checked by this
        // call alone.
        if (n >= 0 && got == stat.size) n = zip_fread(entry, &past, 1);
        // Copied before zip_fclose, which frees the entry that holds the message.
        const std::string why = n < 0 ? zip_file_strerror(entry) : "";
        zip_fclose(entry);
        if (n != 0 || got != stat.size) {
            ENGINE_LOGE(kTag, "cannot read %s from %s: %s", name.c_str(), file_.c_str(),
                        why.empty() ? "the entry is not as long as it says" : why.c_str());
            return std::nullopt;
        }
        return data;
    }

  private:
    // Call with mutex_ held. Gives the entry's index, or a negative number when there is none.
    zip_int64_t locate(const std::string& name) const {
        return zip_name_locate(archive_, (folder_ + name).c_str(), 0);
    }

    std::string file_;
    std::string folder_;
    zip_t* archive_;
    mutable std::mutex mutex_;
};

}  // namespace

std::shared_ptr<const AssetSource> AssetSource::fromDirectory(const std::string& dir) {
    return std::make_shared<DirectorySource>(dir);
}

// On failure returns null with the reason in `error`; on success the new source takes over the
// handle.
std::shared_ptr<const AssetSource> AssetSource::fromArchive(const std::string& file, std::string& error,
                                                            const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "it is a directory, not a zip archive";
        return nullptr;
    }
    int code = 0;
    // The consistency check finds a truncated or patched archive here rather than at some later read.
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        error = zipErrorText(code);
        return nullptr;
    }
    const std::string inside = withTrailingSlash(folder);
    bool any = false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && !any; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        // The folder's own entry does not count: for "assets/" the entry "assets/" ends right
        // after the prefix, while "assets/a.png" goes on.
        any = name && std::string(name).compare(0, inside.size(), inside) == 0 && name[inside.size()] != '\0';
    }
    if (!any) {
        zip_discard(archive);
        error = "it holds nothing under " + inside;
        return nullptr;
    }
    return std::make_shared<ArchiveSource>(file, archive, inside);
}

// Every call that meets a refused name says so, as a lookup by path did.
bool AssetSource::isAllowed(const std::string& name) {
    // An empty name is turned down without a log line.
    if (name.empty()) return false;
    if (!isRefusedName(name)) return true;
    ENGINE_LOGE(kTag, "refused asset name \"%s\": must be relative and without \"..\"", name.c_str());
    return false;
}

bool AssetSource::has(const std::string& name) const {
    return isAllowed(name) && hasChecked(name);
}

std::optional<std::vector<uint8_t>> AssetSource::read(const std::string& name) const {
    if (!isAllowed(name)) return std::nullopt;
    return readChecked(name);
}

}  // namespace engine
