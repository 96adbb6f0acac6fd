/*
 * Opens fonts through FreeType from bytes held in memory and hands out the same face for repeated
 * requests. findFace forwards to a single function-local cache, which reads the asset, starts
 * FreeType when a font first needs it, and stores a face only once it has proved scalable. The
 * cache keeps ownership, so callers must not free the face they get.
 */
#include "text/FontFaces.h"

#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/Files.h"

namespace engine::text {
namespace {

class FaceCache {
  public:
    // Faces go before the library that made them, and before faces_ frees the bytes they read.
    ~FaceCache() {
        for (auto& [key, entry] : faces_) FT_Done_Face(entry.face);
        if (library_) FT_Done_FreeType(library_);
    }

    FT_Face find(const std::string& fontFile, std::string& error) {
        Files* files = Files::getInstance();
        // Keyed by source and name, so a changed asset directory finds its own files.
        const std::string key = files->getAssetSource()->describe() + "\n" + fontFile;
        if (auto it = faces_.find(key); it != faces_.end()) return it->second.face;
        auto bytes = files->readBytes(fontFile);
        // Failures are not stored, so asking again for the same name reads the file again.
        if (!bytes) {
            error = "no such font file";
            return nullptr;
        }
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            error = "FreeType could not start";
            return nullptr;
        }
        // FreeType reads the face from these bytes for as long as it lives.
        Face entry{std::move(*bytes), nullptr};
        if (const FT_Error status = FT_New_Memory_Face(
                library_, entry.bytes.data(), static_cast<FT_Long>(entry.bytes.size()), 0, &entry.face);
            status != 0) {
            error = "not a usable font (FreeType error " + std::to_string(status) + ")";
            return nullptr;
        }
        if (!FT_IS_SCALABLE(entry.face)) {
            FT_Done_Face(entry.face);
            error = "not a scalable font";
            return nullptr;
        }
        FT_Face face = entry.face;
        // Moving the vector hands over its heap buffer without relocating it, so the address given
        // to FreeType stays valid inside the map.
        faces_.emplace(key, std::move(entry));
        return face;
    }

  private:
    struct Face {
        std::vector<uint8_t> bytes;
        FT_Face face;
    };
    FT_Library library_ = nullptr;
    std::map<std::string, Face> faces_;
};

}  // namespace

FT_Face findFace(const std::string& fontFile, std::string& error) {
    static FaceCache cache;
    return cache.find(fontFile, error);
}

}  // namespace engine::text
