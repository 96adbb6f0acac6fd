#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AssetSource.h"

namespace engine {

// Asset lookup and the writable directory. Assets come from one source at a time: a directory
// (GLIMMORA_ASSET_DIR, else "assets/", until told otherwise) or a zip archive such as an APK.
class Files {
  public:
    static Files* getInstance();
    static void destroyInstance();

    void setAssetDirectory(const std::string& dir);
    // The assets under "assets/" in a zip archive (an APK). False, with one error line saying why, when
    // the file is not such an archive; the assets in use stay then.
    bool setAssetArchive(const std::string& file);
    // Ends with '/'; "" while the assets come from an archive.
    const std::string& getAssetDirectory() const { return source_->getDirectory(); }
    // What assets are read through, for readers on other threads and pictures that read themselves again.
    const std::shared_ptr<const AssetSource>& getAssetSource() const { return source_; }

    // Where settings and shared pictures go unless told otherwise: $XDG_DATA_HOME/glimmora, else
    // $HOME/.local/share/glimmora, else glimmora-data in the current directory.
    static std::string defaultWritableDirectory();
    void setWritableDirectory(const std::string& dir);
    // Ends with '/'; created (with parents) when missing.
    std::string getWritableDirectory();

    // Whether the asset is there; a name that would leave the assets (absolute or with a ".." component)
    // is refused with an error line.
    bool exists(const std::string& name) const { return source_->has(name); }
    // Whole file by asset name; nullopt when missing, refused or unreadable.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const {
        return source_->read(name);
    }
    std::optional<std::string> readText(const std::string& name) const;

  private:
    Files();
    std::shared_ptr<const AssetSource> source_;
    std::string writableDir_;
};

}  // namespace engine
