#pragma once

#include <future>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

// Pictures by asset name, loaded once and shared by every sprite that shows them.
class Textures {
  public:
    static Textures* getInstance();
    // Drops every cached picture (tests start afresh); sprites keep the ones they hold.
    static void destroyInstance();

    // Never null. A missing or broken picture gives the magenta placeholder and one error line naming
    // it; the placeholder is cached under the name, so asking again does not log again.
    RefPtr<Texture> load(const std::string& name);
    // Starts decoding a picture on a worker thread, for a screen about to ask for it: the first
    // screen's picture decodes while the GL context is being made. load then takes it (waiting if
    // need be); a picture that does not decode is loaded there as usual, with its error line.
    void prefetch(const std::string& name);
    // Null when the name has not been loaded.
    RefPtr<Texture> find(const std::string& name) const;
    void remove(const std::string& name);
    void removeAll() { textures_.clear(); }

  private:
    Textures() = default;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, std::future<RefPtr<Texture>>> prefetched_;
};

}  // namespace engine
