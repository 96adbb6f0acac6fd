#pragma once
// The game booted as the start hook does, headless at 768x1024 in a scratch writable directory, with
// the helpers the scene benchmarks share: driving it by touch, timing frames to glFinish, and the
// pure fill cost of a frame's pixels.
#include <GLES2/gl2.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DesktopHost.h"
#include "FullView.h"
#include "GameDelegate.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/HeadlessView.h"

namespace bench {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

// Resident memory of this process, in bytes.
inline double residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

class Game {
  public:
    Game() : host_(true) {
        engine::setLogToStderr(false);
        char pattern[] = "/tmp/glimmora-bench-XXXXXX";
        writable_ = mkdtemp(pattern) ? pattern : "/tmp/glimmora-bench";
        auto* files = engine::Files::getInstance();
        files->setAssetDirectory(GLIMMORA_ASSET_DIR);
        files->setWritableDirectory(writable_);
        engine::seedRandom(1);
        engine::SoundEngine::setUseDummyDevice(true);
        engine::View::setDefaultViewFactory([](const std::string& name) -> engine::RefPtr<engine::View> {
            return engine::HeadlessView::create(name, kWidth, kHeight);
        });
        app_ = std::make_unique<GameDelegate>();
        app_->setHost(&host_);
        app_->chooseContextAttrs();
        ok_ = app_->onLaunch() && director()->getView() && director()->getView()->hasContext();
    }

    ~Game() {
        engine::Director::destroyInstance();
        engine::Textures::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::Files::destroyInstance();
        engine::View::setDefaultViewFactory(nullptr);
        app_->setHost(nullptr);
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(writable_, ignored);
    }

    bool ok() const { return ok_; }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Renderer* renderer() { return director()->getRenderer(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->step(1.0f / 60.0f);
    }
    void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
    void touch(engine::TouchPhase phase, const engine::Vec2& design) {
        director()->getView()->queueTouch(phase, 0, director()->designToView(design));
    }
    void tap(const engine::Vec2& design) {
        touch(engine::TouchPhase::Began, design);
        frames(1);
        touch(engine::TouchPhase::Ended, design);
        frames(1);
    }

    // Where a node's bounding box is centred, in design units.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 middle(box.getMidX(), box.getMidY());
        return node->getParent() ? node->getParent()->nodeToWorld(middle) : middle;
    }

    template <typename T>
    static T* layer() {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }

    // Splash, then the title once its intro has played.
    void toTitle() { wait(4.0); }
    FullView* toHands() {
        toTitle();
        tap(engine::Vec2(587, 485));
        wait(1.5);
        return layer<FullView>();
    }
    MainPlayarea* toEditor() {
        FullView* hands = toHands();
        if (!hands) return nullptr;
        tap(centreOf(hands->leftNailSprites[2]));
        wait(1.0);
        return hands->isEditorOpen() ? hands->editorLayer : nullptr;
    }

  private:
    glimmora::DesktopHost host_;
    std::unique_ptr<GameDelegate> app_;
    std::string writable_;
    bool ok_ = false;
};

// What the last drawn frame redrew (its damage), in whole 768x1024 screens: 1 for a full redraw.
inline double damagedScreens() {
    return Game::renderer()->getDamagedPixels() / (static_cast<double>(kWidth) * kHeight);
}

// One frame drawn (in full, or only what changed when damage tracking is on) and waited for, in seconds of
// wall time.
inline double timedFrame() {
    const double start = wallSeconds();
    Game::director()->step(1.0f / 60.0f);
    glFinish();
    return wallSeconds() - start;
}

// A GLSL ES program of two shaders, each attribute bound to its place in the list (0, 1, ...).
inline GLuint linkProgram(const char* vertex, const char* fragment,
                          std::initializer_list<const char*> attributes) {
    const GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    GLuint location = 0;
    for (const char* name : attributes) glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    return program;
}

// Plain opaque quads covering `pixels` pixels of the frame: whole-frame quads and one band for the
// rest, untextured and unblended, in one draw call. What the frame's fill alone costs.
class PureFill {
  public:
    PureFill() {
        const char* vs = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(0.3, 0.5, 0.7, 1.0); }";
        program_ = linkProgram(vs, fs, {"p"});
    }
    ~PureFill() { glDeleteProgram(program_); }

    // Median seconds per frame of filling, to glFinish.
    double secondsFor(double pixels, int frames = 50) {
        const double screen = static_cast<double>(kWidth) * kHeight;
        const int whole = static_cast<int>(pixels / screen);
        const double band = (pixels - whole * screen) / screen;  // of the height
        std::vector<float> corners;
        const auto rect = [&](float top) {
            const float quad[12] = {-1, -1, 1, -1, -1, top, -1, top, 1, -1, 1, top};
            corners.insert(corners.end(), quad, quad + 12);
        };
        for (int i = 0; i < whole; ++i) rect(1.0f);
        if (band > 0) rect(static_cast<float>(-1.0 + 2.0 * band));
        std::vector<double> times;
        for (int i = 0; i < frames + 5; ++i) {
            Game::director()->getView()->makeCurrent();
            const double start = wallSeconds();
            glUseProgram(program_);
            glDisable(GL_BLEND);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners.data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
            glDisableVertexAttribArray(0);
            glFinish();
            if (i >= 5) times.push_back(wallSeconds() - start);
        }
        glEnable(GL_BLEND);
        return median(times);
    }

  private:
    GLuint program_ = 0;
};

}  // namespace bench
