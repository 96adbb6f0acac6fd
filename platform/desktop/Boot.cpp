#include "Boot.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Services.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Random.h"
#include "engine/platform/Files.h"
#include "engine/scene/RenderTexture.h"
#include "engine/view/HeadlessView.h"
#include "engine/view/WindowView.h"

namespace glimmora {

bool Boot::launch(engine::Application& app, engine::Host* host, const BootOptions& options) {
    shutDown();
    // The players watch TERM and INT themselves; SDL's handlers would turn them into a quit event that
    // only a window ever reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    auto* files = engine::Files::getInstance();
    std::error_code ec;
    if (std::filesystem::is_regular_file(options.assetDir, ec)) {
        if (!files->setAssetArchive(options.assetDir)) return false;  // it said why
    } else {
        files->setAssetDirectory(options.assetDir);
    }
    if (!options.writableDir.empty()) files->setWritableDirectory(options.writableDir);
    engine::seedRandom(options.seed);
    engine::SoundEngine::setUseDummyDevice(options.dummyAudio);
    // Only a window is paced by the clock; every other run must come out the same each time.
    engine::RenderTexture::setSaveTiming(options.view == BootView::Window
                                             ? engine::RenderTexture::SaveTiming::Background
                                             : engine::RenderTexture::SaveTiming::AfterFixedFrames);

    const BootView kind = options.view;
    const int width = options.width;
    const int height = options.height;
    engine::View::setDefaultViewFactory(
        [kind, width, height](const std::string& name) -> engine::RefPtr<engine::View> {
            switch (kind) {
                case BootView::Window:
                    return engine::WindowView::create(name, width, height, "Glimmora");
                case BootView::Headless:
                    return engine::HeadlessView::create(name, width, height);
                case BootView::HeadlessOrBare:
                    if (auto view = engine::HeadlessView::create(name, width, height)) return view;
                    break;
                case BootView::Bare:
                    break;
            }
            return engine::View::withoutContext(name, static_cast<float>(width), static_cast<float>(height));
        });

    app_ = &app;
    app.setHost(host);
    app.chooseContextAttrs();
    return app.onLaunch();
}

void Boot::shutDown() {
    if (!app_) return;
    // A picture still on its way, or written but not due yet, is finished first, and its callback may
    // still ask the host.
    if (engine::Director::existingInstance()) engine::RenderTexture::waitForPendingSaves();
    app_->setHost(nullptr);
    app_ = nullptr;
    engine::shutDownServices();
}

}  // namespace glimmora
