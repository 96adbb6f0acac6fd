// Small independent readers for the generated files, so the tests do not trust the generator's code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glimmora::assettest {

std::string assetPath(const std::string& name);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top
    int alpha(int x, int y) const;   // 0 outside the picture
};
std::optional<Picture> readPicture(const std::string& path);

struct Mp3Info {
    int frames = 0;
    int sampleRate = 0;
    bool coversWholeFile = false;
};
// Walks MPEG-1 Layer III frame headers from the start of the file.
Mp3Info readMp3(const std::string& path);

struct AtlasRegion {
    int x, y, width, height;
};
struct Atlas {
    std::string page;
    int width = 0;
    int height = 0;
    std::map<std::string, AtlasRegion> regions;
};
std::optional<Atlas> readAtlas(const std::string& path, std::string* error);

}  // namespace glimmora::assettest
