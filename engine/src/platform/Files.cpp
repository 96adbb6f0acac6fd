/*
 * Holds the process-wide choice of where assets are read from and which directory the program
 * writes to. Both start at defaults that depend on the environment and can be replaced later; the
 * asset source is swapped as a whole, so a holder of the old shared pointer can go on using it.
 * The instance is built by the first getInstance.
 */
#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "Files";

std::unique_ptr<Files>& instanceSlot() {
    static std::unique_ptr<Files> instance;
    return instance;
}

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultAssetDirectory() {
    if (const char* env = std::getenv("GLIMMORA_ASSET_DIR"); env && *env) return env;
    return "assets/";
}

}  // namespace

Files::Files()
    : source_(AssetSource::fromDirectory(defaultAssetDirectory())),
      writableDir_(defaultWritableDirectory()) {}

// The XDG rule: a relative XDG_DATA_HOME is to be ignored, and so is an empty one.
std::string Files::defaultWritableDirectory() {
    // "/data" in XDG_DATA_HOME gives "/data/glimmora/"; with neither variable usable the result is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withTrailingSlash(xdg) + "glimmora/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withTrailingSlash(home) + ".local/share/glimmora/";
    return "glimmora-data/";
}

Files* Files::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Files());
    return slot.get();
}

void Files::destroyInstance() {
    // Pointers handed out before are dangling from here on; the next getInstance builds a new
    // object from the defaults.
    instanceSlot().reset();
}

void Files::setAssetDirectory(const std::string& dir) {
    source_ = AssetSource::fromDirectory(dir);
}

bool Files::setAssetArchive(const std::string& file) {
    std::string error;
    // The new source is opened before the old one is let go, so a failure leaves reading as it
    // was.
    std::shared_ptr<const AssetSource> archive = AssetSource::fromArchive(file, error);
    if (!archive) {
        ENGINE_LOGE(kTag, "cannot read assets from %s: %s; keeping the %s", file.c_str(), error.c_str(),
                    source_->describe().c_str());
        return false;
    }
    source_ = std::move(archive);
    ENGINE_LOGI(kTag, "assets from %s", source_->describe().c_str());
    return true;
}

void Files::setWritableDirectory(const std::string& dir) {
    writableDir_ = withTrailingSlash(dir);
}

std::string Files::getWritableDirectory() {
    std::error_code ec;
    if (!std::filesystem::is_directory(writableDir_, ec)) {
        std::filesystem::create_directories(writableDir_, ec);
        if (ec) {
            ENGINE_LOGE(kTag, "cannot create writable directory %s: %s", writableDir_.c_str(),
                        ec.message().c_str());
        }
    }
    // Returned even when creation failed, so a caller learns of that from its own write.
    return writableDir_;
}

std::optional<std::string> Files::readText(const std::string& name) const {
    auto data = readBytes(name);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

}  // namespace engine
