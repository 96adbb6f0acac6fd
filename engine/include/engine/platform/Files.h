#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Asset lookup and the writable directory.
class Files {
  public:
    static Files* getInstance();
    static void destroyInstance();

    void setAssetDirectory(const std::string& dir);
    const std::string& getAssetDirectory() const { return assetDir_; }

    // Where settings and shared pictures go unless told otherwise: $XDG_DATA_HOME/glimmora, else
    // $HOME/.local/share/glimmora, else glimmora-data in the current directory.
    static std::string defaultWritableDirectory();
    void setWritableDirectory(const std::string& dir);
    // Ends with '/'; created (with parents) when missing.
    std::string getWritableDirectory();

    // Full path of an asset inside the asset directory, or "" when the name is refused (absolute or
    // with a ".." component, logged as an error) or the file does not exist.
    std::string resolve(const std::string& name) const;
    bool exists(const std::string& name) const { return !resolve(name).empty(); }
    // Whole file by asset name; nullopt when missing or unreadable.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;

  private:
    Files();
    std::string assetDir_;
    std::string writableDir_;
};

}  // namespace engine
