#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
namespace render {
class DecodeJob;
class DecodeWorkers;
}  // namespace render

// Pictures by asset name, loaded once and shared by every sprite that shows them.
class Textures {
  public:
    static Textures* getInstance();
    // Drops every cached picture (tests start afresh); sprites keep the ones they hold.
    static void destroyInstance();
    ~Textures();

    // Never null. A missing or broken picture gives the magenta placeholder and one error line naming
    // it; the placeholder is cached under the name, so asking again does not log again.
    RefPtr<Texture> load(const std::string& name);
    // Starts decoding a picture on a worker thread, for a screen about to ask for it: the first
    // screen's picture decodes while the GL context is being made. load then takes it (waiting if
    // need be); a picture that does not decode is loaded there as usual, with its error line.
    void prefetch(const std::string& name);
    // The pictures a screen about to come is built with, decoded in this order on two low-priority
    // workers while the screen before it runs; an atlas's picture brings its page.
    void prefetch(const std::vector<std::string>& names);
    // Uploads pictures decoded ahead, taken in the order asked for, until about `budgetBytes` of
    // texels have gone up this call, so the first frame of the screen that shows them does not upload
    // them all at once. With a context current; false when none is left to upload.
    bool uploadPrefetched(size_t budgetBytes);
    bool hasPrefetchedToUpload() const { return !prefetchOrder_.empty(); }
    // A big picture a tap brings, decoded a slice a frame on this thread (see stepSlicedLoads) and handed
    // to `ready` in the frame after it is whole, so that no one frame pays for all of it: at once when it is
    // loaded already or cannot be decoded in slices (loaded then as load does). Asked for again meanwhile,
    // the callbacks queue; load() of the name finishes it at once, the callbacks still coming in the next
    // step. Callbacks go, not called, with removeAll.
    void loadInSlices(const std::string& name, std::function<void(RefPtr<Texture>)> ready);
    // Decodes about `bytes` more of each picture being loaded in slices and calls back for those now
    // whole; the director calls it every frame. False when none is left.
    bool stepSlicedLoads(size_t bytes);
    bool hasSlicedLoads() const { return !sliced_.empty(); }
    // Pictures read and decoded on the calling thread since the start, neither ahead nor from the
    // cache: a screen built with none of these was ready before it was asked for.
    size_t getColdLoads() const { return coldLoads_; }
    // Null when the name has not been loaded.
    RefPtr<Texture> find(const std::string& name) const;
    void remove(const std::string& name);
    // Drops every cached picture; an atlas's page is read again for the next of its pictures.
    void removeAll();

    // Pictures batched on one page: the text atlas (docs/skeleton-format.md) names the page and a
    // rectangle of it for each picture, and load then gives each of those names as a region of the
    // page (Texture::regionOf), so that they draw in one batch. The page picture is read when the first
    // of them is loaded. A missing or broken atlas or page gets one error line, and its names load as
    // pictures of their own, as before; false when the atlas itself cannot be read.
    bool addAtlas(const std::string& atlasName);

  private:
    struct Batch;
    Textures();
    RefPtr<Texture> loadRegion(Batch& batch, const std::string& name);
    void readPage(Batch& batch);
    // The picture decoded ahead if it was asked for, else read here.
    RefPtr<Texture> takeOrRead(const std::string& name);
    // The picture a worker decoded, made here; null when none was asked for or it did not decode.
    RefPtr<Texture> takePrefetched(const std::string& name);
    struct SlicedLoad;
    // The sliced load's picture, made whole now if it is not, into the cache.
    RefPtr<Texture> finishSliced(SlicedLoad& load);
    render::DecodeWorkers& workers();

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<render::DecodeJob>> prefetched_;
    std::vector<std::string> prefetchOrder_;                  // names asked ahead, for the uploads
    std::unordered_map<std::string, RefPtr<Texture>> ready_;  // decoded ahead and uploaded, not yet asked for
    size_t coldLoads_ = 0;
    std::vector<std::unique_ptr<SlicedLoad>> sliced_;
    std::vector<std::unique_ptr<Batch>> batches_;
    std::unordered_map<std::string, Batch*> batchOf_;  // picture name to the atlas that has it
    // Last: its threads stop before the pictures they fill go.
    std::unique_ptr<render::DecodeWorkers> workers_;
};

}  // namespace engine
