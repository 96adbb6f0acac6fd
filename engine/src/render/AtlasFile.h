#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::render {

// The text atlas format (docs/skeleton-format.md): one page picture and the rectangles cut from it, in
// page pixels (origin top left). The skeletons' attachments and the batched pictures of Textures are
// read from it.
struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Atlas {
    std::string page;
    int width = 0, height = 0;
    std::vector<AtlasRegion> regions;

    // -1 when there is none of that name.
    int findRegion(const std::string& name) const;
};

// Nullopt after logging what is wrong, naming `fileName` and the line.
std::optional<Atlas> parseAtlas(const std::string& text, const std::string& fileName);

}  // namespace engine::render
