/*
 * Builds the table that ties an asset's file-name pattern to the function that makes it, as a
 * picture or as raw bytes. buildRegistry lets each register function add its drawers; a caller
 * then looks one up by pattern and calls it with a number.
 */
#include <fstream>
#include <iterator>

#include "Art.h"

namespace glimmora::assetgen {

void Registry::add(std::string_view pattern, Drawer drawer) {
    drawers_.emplace(std::string(pattern), std::move(drawer));
}

void Registry::load(std::string_view pattern, std::function<Image(int)> draw) {
    add(pattern, [draw = std::move(draw)](int n) { return Artifact{draw(n), {}}; });
}

const Drawer* Registry::find(std::string_view pattern) const {
    const auto it = drawers_.find(pattern);
    return it == drawers_.end() ? nullptr : &it->second;
}

void registerFont(Registry& r, const Settings& settings) {
    const std::string path = settings.gameFontPath;
    r.add("font64.ttf", [path](int) {
        // The font is read when the drawer runs, not at registration; a file that cannot be opened
        // gives empty bytes.
        std::ifstream in(path, std::ios::binary);
        return Artifact{std::nullopt,
                        Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    });
}

Registry buildRegistry(const Settings& settings) {
    Registry r;
    registerScenes(r);
    registerHands(r);
    registerNails(r);
    registerTools(r);
    registerInterface(r);
    registerCharacter(r);
    registerParticles(r);
    registerSounds(r);
    registerFont(r, settings);
    registerBatches(r);
    return r;
}

}  // namespace glimmora::assetgen
