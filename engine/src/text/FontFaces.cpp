#include "text/FontFaces.h"

#include <map>

#include "engine/platform/Files.h"

namespace engine::text {
namespace {

class FaceCache {
  public:
    ~FaceCache() {
        for (auto& [path, face] : faces_) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }

    FT_Face find(const std::string& fontFile, std::string& error) {
        const std::string path = Files::getInstance()->resolve(fontFile);
        if (path.empty()) {
            error = "no such font file";
            return nullptr;
        }
        // Keyed by path, so a changed asset directory finds its own files.
        if (auto it = faces_.find(path); it != faces_.end()) return it->second;
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            error = "FreeType could not start";
            return nullptr;
        }
        FT_Face face = nullptr;
        if (const FT_Error status = FT_New_Face(library_, path.c_str(), 0, &face); status != 0) {
            error = "not a usable font (FreeType error " + std::to_string(status) + ")";
            return nullptr;
        }
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            error = "not a scalable font";
            return nullptr;
        }
        faces_.emplace(path, face);
        return face;
    }

  private:
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

}  // namespace

FT_Face findFace(const std::string& fontFile, std::string& error) {
    static FaceCache cache;
    return cache.find(fontFile, error);
}

}  // namespace engine::text
