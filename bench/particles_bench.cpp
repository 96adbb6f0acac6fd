// The glitter emitter on screen and parked far outside it: CPU time per frame of update and draw.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/scene/Scene.h"
#include "engine/view/HeadlessView.h"

namespace {

// Runs one particle emitter in a headless 768x1024 scene and times whole director steps, once with
// the emitter at the centre and once far outside the view. Both runs share the same setup and an
// untimed warm-up, so the emitter's position is the only setting that differs.
void glitterFrames(benchmark::State& state) {
    const bool parked = state.range(0) != 0;
    engine::setLogToStderr(false);
    engine::Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    auto view = engine::HeadlessView::create("bench", 768, 1024);
    if (!view) {
        state.SkipWithError("no headless GL view");
        return;
    }
    view->setDesignSize(768, 1024);
    auto* director = engine::Director::getInstance();
    director->setView(view);
    auto scene = engine::Scene::create();
    auto glitter = engine::ParticleSystem::create("paint.plist");
    if (!glitter) {
        state.SkipWithError("paint.plist did not load (generate the assets first)");
        engine::Director::destroyInstance();
        return;
    }
    // The editor parks what it doesn't show this far away.
    glitter->setPosition(parked ? engine::Vec2(55555, 555555) : engine::Vec2(384, 512));
    scene->addChild(glitter);
    director->runFirstScene(scene);
    // 300 steps of 1/60 s simulate 5 seconds, outside the timed loop.
    for (int i = 0; i < 300; ++i) director->step(1.0f / 60.0f);  // reach a steady number of particles

    for (auto _ : state) {
        director->step(1.0f / 60.0f);
        // Blocks until GL has completed the frame's commands, so that work falls inside the
        // measured iteration.
        glFinish();
    }
    // These counters are a snapshot after the last step, not averages, and must be read before the
    // director is destroyed, since the renderer is reached through it.
    state.counters["particles"] = static_cast<double>(glitter->getParticles().size());
    state.counters["drawn"] = static_cast<double>(glitter->getLastDrawnCount());
    state.counters["draw_calls"] = director->getRenderer()->getDrawCallCount();
    engine::Director::destroyInstance();
    engine::Textures::destroyInstance();
}

BENCHMARK(glitterFrames)->ArgName("parked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
