#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    if (const char* env = std::getenv("GLIMMORA_ASSET_DIR"); env && *env) return withTrailingSlash(env);
    return "assets/";
}

// An asset name must stay inside the asset directory.
bool isRefusedName(const std::string& name) {
    if (!name.empty() && name.front() == '/') return true;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

}  // namespace

Files::Files() : assetDir_(defaultAssetDirectory()), writableDir_(defaultWritableDirectory()) {}

// The XDG rule: a relative XDG_DATA_HOME is to be ignored, and so is an empty one.
std::string Files::defaultWritableDirectory() {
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
    instanceSlot().reset();
}

void Files::setAssetDirectory(const std::string& dir) {
    assetDir_ = withTrailingSlash(dir);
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
    return writableDir_;
}

std::string Files::resolve(const std::string& name) const {
    if (name.empty()) return "";
    if (isRefusedName(name)) {
        ENGINE_LOGE(kTag, "refused asset name \"%s\": must be relative and without \"..\"", name.c_str());
        return "";
    }
    const std::string full = assetDir_ + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return "";
    return full;
}

std::optional<std::vector<uint8_t>> Files::readBytes(const std::string& name) const {
    const std::string full = resolve(name);
    if (full.empty()) return std::nullopt;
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

std::optional<std::string> Files::readText(const std::string& name) const {
    auto data = readBytes(name);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

}  // namespace engine
