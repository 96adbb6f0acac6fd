#include "engine/render/Textures.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "render/PictureFile.h"
#include "render/Png.h"

namespace engine {
namespace {

constexpr const char* kTag = "texture";

std::unique_ptr<Textures>& instanceSlot() {
    static std::unique_ptr<Textures> instance;
    return instance;
}

RefPtr<Texture> loadPicture(const std::string& name) {
    const auto data = Files::getInstance()->readBytes(name);
    if (!data) {
        ENGINE_LOGE(kTag, "cannot load picture \"%s\": file not found; showing a placeholder", name.c_str());
        return Texture::createPlaceholder();
    }
    std::string error;
    auto image = render::decodePng(data->data(), data->size(), Texture::getMaxPictureSide(), error);
    if (!image) {
        ENGINE_LOGE(kTag, "cannot load picture \"%s\": %s; showing a placeholder", name.c_str(),
                    error.c_str());
        return Texture::createPlaceholder();
    }
    premultiplyAlpha(image->pixels);
    // Once uploaded, the pixels are dropped and read from here again should the context go.
    RefPtr<Texture> texture = Texture::fromFile(std::move(image->pixels), image->width, image->height,
                                                Files::getInstance()->resolve(name));
    return texture ? texture : Texture::createPlaceholder();
}

}  // namespace

bool render::readPictureFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                             std::string& error, int maxSide) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = render::decodePng(data.data(), data.size(),
                                   maxSide > 0 ? maxSide : Texture::getMaxPictureSide(), error);
    if (!image) return false;
    premultiplyAlpha(image->pixels);
    rgba = std::move(image->pixels);
    width = image->width;
    height = image->height;
    return true;
}

Textures* Textures::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Textures());
    return slot.get();
}

void Textures::destroyInstance() {
    instanceSlot().reset();
}

void Textures::prefetch(const std::string& name) {
    if (textures_.count(name) || prefetched_.count(name)) return;
    const std::string path = Files::getInstance()->resolve(name);
    if (path.empty()) return;  // load reports it
    // The worker touches nothing shared: the file, the decoder and a texture only it holds until handed
    // over. The GL size limit is checked on this thread when the picture is taken.
    prefetched_.emplace(
        name, std::async(std::launch::async, [path]() -> RefPtr<Texture> {
            std::vector<uint8_t> rgba;
            int width = 0;
            int height = 0;
            std::string error;
            if (!render::readPictureFile(path, rgba, width, height, error, Texture::kPictureSideCap))
                return nullptr;
            return Texture::fromFile(std::move(rgba), width, height, path);
        }));
}

RefPtr<Texture> Textures::load(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) return found->second;
    RefPtr<Texture> texture;
    if (auto pending = prefetched_.find(name); pending != prefetched_.end()) {
        texture = pending->second.get();
        prefetched_.erase(pending);
        const int side = Texture::getMaxPictureSide();
        if (texture && (texture->getWidth() > side || texture->getHeight() > side)) texture = nullptr;
    }
    if (!texture) texture = loadPicture(name);
    textures_.emplace(name, texture);
    return texture;
}

RefPtr<Texture> Textures::find(const std::string& name) const {
    const auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second;
}

void Textures::remove(const std::string& name) {
    textures_.erase(name);
}

}  // namespace engine
