/*
 * Parses the text atlas format line by line into an Atlas and looks regions up by name. Each line
 * is split at white space, and its first word selects the record. The page line has to come before
 * the regions, since their rectangles are checked against its size. The first bad line ends
 * parsing with a log message and no atlas.
 */
#include "render/AtlasFile.h"

#include <charconv>
#include <sstream>
#include <unordered_set>

#include "engine/base/Log.h"

namespace engine::render {
namespace {

constexpr const char* kTag = "atlas";

// The whole token has to be a number: "12px" stops short of the end, and a value too large for an
// int sets ec.
bool parseInt(const std::string& token, int& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// A linear search; parseAtlas lets no name in twice, so in its atlases the first match is the only
// one.
int Atlas::findRegion(const std::string& name) const {
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::optional<Atlas> parseAtlas(const std::string& text, const std::string& fileName) {
    Atlas atlas;
    bool hasPage = false;
    std::unordered_set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        if (f.empty() || f[0][0] == '#') continue;
        auto fail = [&](const char* why) {
            ENGINE_LOGE(kTag, "%s:%d: %s", fileName.c_str(), lineNo, why);
            return std::nullopt;
        };
        if (f[0] == "page") {
            if (hasPage) return fail("a second page line");
            if (f.size() != 4) return fail("expected: page <file> <width> <height>");
            if (!parseInt(f[2], atlas.width) || !parseInt(f[3], atlas.height)) {
                return fail("the page size must be whole numbers from 1 to 2147483647");
            }
            if (atlas.width <= 0 || atlas.height <= 0) return fail("the page size must be at least 1x1");
            atlas.page = f[1];
            hasPage = true;
        } else if (f[0] == "region") {
            if (!hasPage) return fail("a region before the page line");
            AtlasRegion r;
            if (f.size() != 6) return fail("expected: region <name> <x> <y> <width> <height>");
            if (!parseInt(f[2], r.x) || !parseInt(f[3], r.y) || !parseInt(f[4], r.width) ||
                !parseInt(f[5], r.height)) {
                return fail("the region's x, y, width and height must be whole numbers from 0 to 2147483647");
            }
            // Compared as differences: x + width may not fit in an int.
            if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x > atlas.width ||
                r.y > atlas.height || r.width > atlas.width - r.x || r.height > atlas.height - r.y) {
                // On a page 100 wide with x at 60, a width of 40 passes and 41 does not. An empty
                // region at x 100 passes.
                return fail("the region does not lie inside the page");
            }
            r.name = f[1];
            if (!names.insert(r.name).second) return fail("a region name given twice");
            atlas.regions.push_back(std::move(r));
        } else {
            return fail("unknown record");
        }
    }
    // Reached by a text of blank and comment lines only; a page without regions is accepted.
    if (!hasPage) {
        ENGINE_LOGE(kTag, "%s: no page line", fileName.c_str());
        return std::nullopt;
    }
    return atlas;
}

}  // namespace engine::render
