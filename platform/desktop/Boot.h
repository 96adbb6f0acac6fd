#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Application;
class Host;
}  // namespace engine

namespace glimmora {

// What the game is drawn on.
enum class BootView {
    Window,          // a real window (SDL)
    Headless,        // an offscreen GL context (EGL)
    Bare,            // no GL context: sizes, mapping and input only
    HeadlessOrBare,  // headless where the machine has GL, else bare
};

struct BootOptions {
    std::string assetDir;     // a directory, or a zip archive with the assets under "assets/"
    std::string writableDir;  // empty: the engine's default (see Files::defaultWritableDirectory)
    uint32_t seed = 1;
    int width = 768;  // the screen the game believes it runs on, in pixels
    int height = 1024;
    BootView view = BootView::Headless;
    bool dummyAudio = true;  // the dummy sound driver, so nothing is heard
};

// The one way the game is brought up and taken down on this platform, for the player and the tests alike.
class Boot {
  public:
    Boot() = default;
    ~Boot() { shutDown(); }
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    // Readies the engine's services, hands the application its host and runs the launch sequence;
    // false when the assets cannot be read or launching reports failure (shutDown still undoes the
    // rest). Saved pictures call back a fixed number of frames after the one that read them unless the
    // view is a window (RenderTexture::SaveTiming).
    bool launch(engine::Application& app, engine::Host* host, const BootOptions& options);

    // Pictures still being saved are written and their callbacks run; then the host goes, then every
    // engine service in order. Pending store writes are not committed: a restart keeps only what the
    // game flushed itself. Does nothing when nothing was launched.
    void shutDown();

    bool launched() const { return app_ != nullptr; }

  private:
    engine::Application* app_ = nullptr;
};

}  // namespace glimmora
