#pragma once
// The game booted as the start hook does, headless at 768x1024 in a scratch writable directory, with
// the helpers the scene benchmarks share: driving it by touch, timing frames to glFinish, and what a
// frame's pixels cost to fill by themselves.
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

// What a frame's pixels cost to fill by themselves: textured quads over distinct areas, never one over
// another, so the rasteriser cannot leave any out as hidden (it skips opaque work that a later opaque
// quad covers). Each part of the fill is laid as full-width bands, one window-sized screen after
// another, down one render target as tall as the screens needed (one target and one flush, as a frame
// has), cleared first as a frame is. A part is sampled nearest (texel for pixel) or linear (half a
// texel off, so every sample mixes four texels) from a 768x1024 picture of partly transparent colours,
// with the premultiplied blend or without blending.
class FillReference {
  public:
    struct Part {
        double pixels;
        bool nearest;
        bool blended;
    };

    FillReference() {
        const char* vs =
            "attribute vec2 p; attribute vec2 t; varying vec2 v;"
            "void main() { v = t; gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs =
            "precision mediump float; uniform sampler2D s; varying vec2 v;"
            "void main() { gl_FragColor = texture2D(s, v); }";
        program_ = linkProgram(vs, fs, {"p", "t"});
        std::vector<unsigned char> texels(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* t = &texels[(static_cast<size_t>(y) * kWidth + x) * 4];
                const int alpha = 128 + (x * 7 + y * 3) % 128;
                for (int c = 0; c < 3; ++c)
                    t[c] = static_cast<unsigned char>(((x + y * (c + 1)) % 256) * alpha / 255);
                t[3] = static_cast<unsigned char>(alpha);
            }
        }
        for (const GLint filter : {GL_NEAREST, GL_LINEAR}) {
            GLuint& texture = filter == GL_NEAREST ? nearestPicture_ : linearPicture_;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    ~FillReference() {
        glDeleteProgram(program_);
        glDeleteTextures(1, &nearestPicture_);
        glDeleteTextures(1, &linearPicture_);
        dropTarget();
    }
    FillReference(const FillReference&) = delete;
    FillReference& operator=(const FillReference&) = delete;

    // Every pixel textured, linear and blended: the fair price of a frame's fill.
    static std::vector<Part> fair(double pixels) { return {{pixels, false, true}}; }
    // The frame's own mix, as the renderer counted it.
    static std::vector<Part> mix(const engine::Renderer::FillMix& m) {
        return {{m.nearestOpaque, true, false},
                {m.nearestBlended, true, true},
                {m.linearOpaque, false, false},
                {m.linearBlended, false, true}};
    }

    // Median seconds per frame of filling the parts, to glFinish. Stacked lays every screen's worth
    // over the first one (the way not to measure fill: opaque work under later opaque work is left
    // out). The renderer sets the GL state it needs at each flush, so frames may be drawn in between.
    double secondsFor(const std::vector<Part>& parts, bool stacked = false, int frames = 50) {
        const std::vector<Band> bands = layOut(parts, stacked);
        std::vector<double> times;
        for (int i = 0; i < frames + 5; ++i) {
            Game::director()->getView()->makeCurrent();
            const double start = wallSeconds();
            draw(bands);
            glFinish();
            if (i >= 5) times.push_back(wallSeconds() - start);
        }
        restore();
        return median(times);
    }

    // One pass, to glFinish, to be timed between the frames it is compared with: a busy machine then
    // slows both alike.
    double secondsOnce(const std::vector<Part>& parts, bool stacked = false) {
        const std::vector<Band> bands = layOut(parts, stacked);
        Game::director()->getView()->makeCurrent();
        glFinish();
        const double start = wallSeconds();
        draw(bands);
        glFinish();
        const double seconds = wallSeconds() - start;
        restore();
        return seconds;
    }

    // Window-sized screens the last layout used.
    int screensUsed() const { return screens_; }

  private:
    struct Band {
        int top;  // rows of the target, from the bottom
        int bottom;
        int columns;  // the last band of a part may end part-way along its one row
        bool nearest;
        bool blended;
    };

    // Rows of whole pixels, one part after another, the next screen down the target when one is full.
    std::vector<Band> layOut(const std::vector<Part>& parts, bool stacked) {
        std::vector<Band> bands;
        int screen = 0;
        int row = 0;
        for (const Part& part : parts) {
            long left = std::lround(part.pixels);
            while (left > 0) {
                if (row == kHeight) {
                    if (!stacked) ++screen;
                    row = 0;
                }
                const int base = screen * kHeight;
                const long rows = std::min<long>(left / kWidth, kHeight - row);
                if (rows > 0) {
                    bands.push_back({base + row + static_cast<int>(rows), base + row, kWidth, part.nearest,
                                     part.blended});
                    row += static_cast<int>(rows);
                    left -= rows * kWidth;
                } else {
                    bands.push_back(
                        {base + row + 1, base + row, static_cast<int>(left), part.nearest, part.blended});
                    ++row;
                    left = 0;
                }
            }
        }
        if (screen + 1 != screens_) makeTarget(screen + 1);
        return bands;
    }

    void makeTarget(int screens) {
        dropTarget();
        screens_ = screens;
        glGenTextures(1, &target_);
        glBindTexture(GL_TEXTURE_2D, target_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight * screens, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    }
    void dropTarget() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &target_);
        framebuffer_ = 0;
        target_ = 0;
    }

    void draw(const std::vector<Band>& bands) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBinding_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        const int height = kHeight * screens_;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, kWidth, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (const Band& b : bands) {
            const auto x = [](double px) { return static_cast<float>(-1.0 + 2.0 * px / kWidth); };
            const auto y = [&](double px) { return static_cast<float>(-1.0 + 2.0 * px / height); };
            // Nearest: texel centres on pixel centres; linear: half a texel off in both directions. Each
            // screen shows the picture once.
            const double off = b.nearest ? 0.0 : 0.5;
            const int first = b.bottom - b.bottom % kHeight;
            const auto u = [&](double px) { return static_cast<float>((px + off) / kWidth); };
            const auto v = [&](double px) { return static_cast<float>((px - first + off) / kHeight); };
            const float corners[12] = {x(0), y(b.bottom), x(b.columns), y(b.bottom), x(0),         y(b.top),
                                       x(0), y(b.top),    x(b.columns), y(b.bottom), x(b.columns), y(b.top)};
            const float texels[12] = {u(0), v(b.bottom), u(b.columns), v(b.bottom), u(0),         v(b.top),
                                      u(0), v(b.top),    u(b.columns), v(b.bottom), u(b.columns), v(b.top)};
            glBindTexture(GL_TEXTURE_2D, b.nearest ? nearestPicture_ : linearPicture_);
            if (b.blended)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texels);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
    }

    // The renderer's frame bound again, with its viewport and blending on.
    void restore() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBinding_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glEnable(GL_BLEND);
    }

    GLuint program_ = 0;
    GLuint nearestPicture_ = 0;
    GLuint linearPicture_ = 0;
    GLuint target_ = 0;
    GLuint framebuffer_ = 0;
    int screens_ = 0;
    GLint frameBinding_ = 0;
    GLint viewport_[4] = {0, 0, kWidth, kHeight};
};

}  // namespace bench
