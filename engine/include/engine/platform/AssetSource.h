#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where assets are read from: a directory (the desktop) or a zip archive holding them under a folder
// (an APK's "assets/"). Names must stay inside: an absolute name, or one with a ".." component, is
// refused with an error line and treated as missing. Safe to use from several threads (pictures are
// read ahead on workers); pictures keep their source to read themselves again after a context loss.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    AssetSource(const AssetSource&) = delete;
    AssetSource& operator=(const AssetSource&) = delete;

    // A directory's files; the directory need not exist yet.
    static std::shared_ptr<const AssetSource> fromDirectory(const std::string& dir);
    // A zip archive's entries under `folder`. Null, with the reason in `error`, when the file cannot be
    // opened as a zip archive or holds nothing under the folder.
    static std::shared_ptr<const AssetSource> fromArchive(const std::string& file, std::string& error,
                                                          const std::string& folder = "assets/");

    // "directory D/" or "archive F", for log lines.
    virtual std::string describe() const = 0;
    // The directory, ending with '/'; "" for an archive.
    virtual const std::string& getDirectory() const = 0;

    bool has(const std::string& name) const;
    // The whole asset; nullopt when it is missing, refused or unreadable (an unreadable one is logged).
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;

  protected:
    AssetSource() = default;
    static bool isAllowed(const std::string& name);
    virtual bool hasChecked(const std::string& name) const = 0;
    virtual std::optional<std::vector<uint8_t>> readChecked(const std::string& name) const = 0;
};

}  // namespace engine
