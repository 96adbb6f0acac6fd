// The drawers: one per name pattern of the catalog, registered by the art modules.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace glimmora::assetgen {

using Bytes = std::vector<std::uint8_t>;

// What a drawer makes: a picture (encoded as PNG by the writer) or the file's bytes.
struct Artifact {
    std::optional<Image> image;
    Bytes bytes;
};

using Drawer = std::function<Artifact(int number)>;

struct Settings {
    std::string gameFontPath;  // TTF copied as the game's own font
};

class Registry {
  public:
    void add(std::string_view pattern, Drawer drawer);
    void load(std::string_view pattern, std::function<Image(int)> draw);
    const Drawer* find(std::string_view pattern) const;

  private:
    std::map<std::string, Drawer, std::less<>> drawers_;
};

void registerScenes(Registry& registry);
void registerHands(Registry& registry);
void registerNails(Registry& registry);
void registerTools(Registry& registry);
void registerInterface(Registry& registry);
void registerCharacter(Registry& registry);
void registerParticles(Registry& registry);
void registerSounds(Registry& registry);
// Last: it draws pictures of the others onto one page.
void registerBatches(Registry& registry);
void registerFont(Registry& registry, const Settings& settings);

Registry buildRegistry(const Settings& settings);

}  // namespace glimmora::assetgen
