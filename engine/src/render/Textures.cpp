#include "engine/render/Textures.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "render/AtlasFile.h"
#include "render/DecodeWorkers.h"
#include "render/PictureFile.h"
#include "render/Png.h"
#include "render/SlicedPngDecode.h"

namespace engine {
namespace {

constexpr const char* kTag = "texture";

std::unique_ptr<Textures>& instanceSlot() {
    static std::unique_ptr<Textures> instance;
    return instance;
}

RefPtr<Texture> loadPicture(const std::string& name) {
    const std::shared_ptr<const AssetSource>& source = Files::getInstance()->getAssetSource();
    const auto data = source->read(name);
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
    // Once uploaded, the pixels are dropped and read from the source again should the context go.
    RefPtr<Texture> texture =
        Texture::fromAsset(std::move(image->pixels), image->width, image->height, source, name);
    return texture ? texture : Texture::createPlaceholder();
}

}  // namespace

bool render::readPicture(const AssetSource& source, const std::string& name, std::vector<uint8_t>& rgba,
                         int& width, int& height, std::string& error, int maxSide) {
    const auto data = source.read(name);
    if (!data) {
        error = "cannot read the file";
        return false;
    }
    auto image = render::decodePng(data->data(), data->size(),
                                   maxSide > 0 ? maxSide : Texture::getMaxPictureSide(), error);
    if (!image) return false;
    premultiplyAlpha(image->pixels);
    rgba = std::move(image->pixels);
    width = image->width;
    height = image->height;
    return true;
}

// One atlas: its regions by name, and the pictures cut from its page once the page has been read.
struct Textures::Batch {
    std::string atlasName;
    render::Atlas atlas;
    bool pageRead = false;
    bool broken = false;  // the page did not read: its names load one by one
    std::unordered_map<std::string, RefPtr<Texture>> regions;
};

Textures::Textures() = default;
Textures::~Textures() = default;

Textures* Textures::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Textures());
    return slot.get();
}

void Textures::destroyInstance() {
    instanceSlot().reset();
}

render::DecodeWorkers& Textures::workers() {
    if (!workers_) {
        // Two at most: the frame on show needs the rest, and a phone has few big cores.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        workers_ = std::make_unique<render::DecodeWorkers>(std::min(2u, cores - 1));
    }
    return *workers_;
}

void Textures::prefetch(const std::string& name) {
    // An atlas's picture is a region of its page: the page is what decodes.
    const auto batch = batchOf_.find(name);
    if (batch != batchOf_.end() && !batch->second->broken) {
        if (!batch->second->pageRead) prefetch(batch->second->atlas.page);
        return;
    }
    if (textures_.count(name) || prefetched_.count(name) || ready_.count(name)) return;
    std::shared_ptr<const AssetSource> source = Files::getInstance()->getAssetSource();
    if (!source->has(name)) return;  // load reports it
    // The work touches nothing shared but the source, which serves threads one at a time, and makes
    // plain pixels: the picture itself is made on this thread when taken, as is the check against the
    // GL size limit.
    prefetched_.emplace(name, workers().add([source = std::move(source), name]() {
        render::DecodedPicture picture;
        std::string error;  // load reports it
        picture.ok = render::readPicture(*source, name, picture.rgba, picture.width, picture.height, error,
                                         Texture::kPictureSideCap);
        picture.source = source;
        return picture;
    }));
    prefetchOrder_.push_back(name);
}

void Textures::prefetch(const std::vector<std::string>& names) {
    for (const std::string& name : names) prefetch(name);
}

RefPtr<Texture> Textures::takePrefetched(const std::string& name) {
    const auto pending = prefetched_.find(name);
    if (pending == prefetched_.end()) return nullptr;
    render::DecodedPicture picture = pending->second->take();
    prefetched_.erase(pending);
    const int side = Texture::getMaxPictureSide();
    if (!picture.ok || picture.width > side || picture.height > side) return nullptr;  // load says why
    return Texture::fromAsset(std::move(picture.rgba), picture.width, picture.height, picture.source, name);
}

bool Textures::uploadPrefetched(size_t budgetBytes) {
    size_t uploaded = 0;
    size_t next = 0;
    for (; next < prefetchOrder_.size() && uploaded < budgetBytes; ++next) {
        const std::string& name = prefetchOrder_[next];
        const auto pending = prefetched_.find(name);
        if (pending == prefetched_.end()) continue;  // taken already
        if (!pending->second->isDone()) break;       // in order: the first asked is the first needed
        RefPtr<Texture> texture = takePrefetched(name);
        if (!texture) continue;
        ready_[name] = texture;
        // A page is cut into its regions before its pixels go up (and off the CPU).
        for (const auto& batch : batches_) {
            if (batch->atlas.page == name && !batch->pageRead) readPage(*batch);
        }
        texture->upload();
        uploaded += static_cast<size_t>(texture->getWidth()) * static_cast<size_t>(texture->getHeight()) * 4;
    }
    prefetchOrder_.erase(prefetchOrder_.begin(), prefetchOrder_.begin() + static_cast<std::ptrdiff_t>(next));
    return !prefetchOrder_.empty();
}

RefPtr<Texture> Textures::takeOrRead(const std::string& name) {
    if (auto found = ready_.find(name); found != ready_.end()) {
        RefPtr<Texture> texture = std::move(found->second);
        ready_.erase(found);
        return texture;
    }
    if (RefPtr<Texture> texture = takePrefetched(name)) return texture;
    ++coldLoads_;
    return loadPicture(name);
}

struct Textures::SlicedLoad {
    std::string name;
    std::shared_ptr<const AssetSource> source;
    std::unique_ptr<render::SlicedPngDecode> decode;
    std::vector<std::function<void(RefPtr<Texture>)>> ready;
    RefPtr<Texture> texture;  // once whole
};

void Textures::loadInSlices(const std::string& name, std::function<void(RefPtr<Texture>)> ready) {
    if (!ready) return;
    for (const auto& load : sliced_) {
        if (load->name == name) {
            load->ready.push_back(std::move(ready));
            return;
        }
    }
    if (!textures_.count(name) && !prefetched_.count(name) && !ready_.count(name) && !batchOf_.count(name)) {
        std::shared_ptr<const AssetSource> source = Files::getInstance()->getAssetSource();
        if (auto data = source->read(name)) {
            if (auto decode =
                    render::SlicedPngDecode::start(std::move(*data), Texture::getMaxPictureSide())) {
                auto load = std::make_unique<SlicedLoad>();
                load->name = name;
                load->source = std::move(source);
                load->decode = std::move(decode);
                load->ready.push_back(std::move(ready));
                sliced_.push_back(std::move(load));
                return;
            }
        }
    }
    ready(this->load(name));
}

RefPtr<Texture> Textures::finishSliced(SlicedLoad& load) {
    if (load.texture) return load.texture;
    while (!load.decode->step(size_t{1} << 30)) {
    }
    if (auto image = load.decode->take()) {
        premultiplyAlpha(image->pixels);
        load.texture =
            Texture::fromAsset(std::move(image->pixels), image->width, image->height, load.source, load.name);
    }
    // A picture that broke on the way is loaded as any other, with its error line.
    if (!load.texture) load.texture = takeOrRead(load.name);
    textures_.emplace(load.name, load.texture);
    return load.texture;
}

bool Textures::stepSlicedLoads(size_t bytes) {
    // A picture decoded whole in one step is handed over in the next, so that the frame that shows it
    // does not also premultiply and scan it. Callbacks may ask for more: those handed over this step are
    // taken out first.
    std::vector<std::unique_ptr<SlicedLoad>> whole;
    for (auto it = sliced_.begin(); it != sliced_.end();) {
        SlicedLoad& load = **it;
        if (load.texture) {
            whole.push_back(std::move(*it));
            it = sliced_.erase(it);
            continue;
        }
        // Made whole, it goes up now too (with a context), not in the frame that shows it.
        if (load.decode->step(bytes)) finishSliced(load)->upload();
        ++it;
    }
    for (const auto& load : whole) {
        for (const auto& ready : load->ready) ready(load->texture);
    }
    return !sliced_.empty();
}

RefPtr<Texture> Textures::load(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) return found->second;
    for (const auto& sliced : sliced_) {
        if (sliced->name == name) return finishSliced(*sliced);
    }
    const auto batch = batchOf_.find(name);
    RefPtr<Texture> texture = batch != batchOf_.end() ? loadRegion(*batch->second, name) : nullptr;
    if (!texture) texture = takeOrRead(name);
    textures_.emplace(name, texture);
    return texture;
}

bool Textures::addAtlas(const std::string& atlasName) {
    const auto data = Files::getInstance()->getAssetSource()->read(atlasName);
    if (!data) {
        ENGINE_LOGE(kTag, "cannot read atlas \"%s\": file not found; its pictures load one by one",
                    atlasName.c_str());
        return false;
    }
    auto atlas = render::parseAtlas(std::string(data->begin(), data->end()), atlasName);
    if (!atlas) return false;  // the reader said why
    auto batch = std::make_unique<Batch>();
    batch->atlasName = atlasName;
    batch->atlas = std::move(*atlas);
    for (const render::AtlasRegion& r : batch->atlas.regions) batchOf_[r.name] = batch.get();
    batches_.push_back(std::move(batch));
    return true;
}

RefPtr<Texture> Textures::loadRegion(Batch& batch, const std::string& name) {
    readPage(batch);
    const auto found = batch.regions.find(name);
    return found == batch.regions.end() ? nullptr : found->second;
}

// Every region is cut at once: the page lets go of its pixels when it is first uploaded.
void Textures::readPage(Batch& batch) {
    if (!batch.pageRead) {
        batch.pageRead = true;
        const render::Atlas& atlas = batch.atlas;
        RefPtr<Texture> page = takeOrRead(atlas.page);
        if (page->isPlaceholder()) {
            batch.broken = true;  // loadPicture said why
        } else if (page->getWidth() != atlas.width || page->getHeight() != atlas.height) {
            ENGINE_LOGE(kTag,
                        "atlas \"%s\": its page \"%s\" is %dx%d, not %dx%d; its pictures load one by one",
                        batch.atlasName.c_str(), atlas.page.c_str(), page->getWidth(), page->getHeight(),
                        atlas.width, atlas.height);
            batch.broken = true;
        }
        if (!batch.broken) {
            for (const render::AtlasRegion& r : atlas.regions) {
                if (auto region = Texture::regionOf(page, r.x, r.y, r.width, r.height))
                    batch.regions.emplace(r.name, std::move(region));
            }
        }
    }
}

void Textures::removeAll() {
    textures_.clear();
    sliced_.clear();
    prefetched_.clear();
    prefetchOrder_.clear();
    ready_.clear();
    for (const auto& batch : batches_) {
        batch->regions.clear();
        batch->pageRead = false;
        batch->broken = false;
    }
}

RefPtr<Texture> Textures::find(const std::string& name) const {
    const auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second;
}

void Textures::remove(const std::string& name) {
    textures_.erase(name);
}

}  // namespace engine
