// 1000 sprites through our renderer against a minimal one-draw-call ES 2.0 batcher written here, in
// the same run and on the same workload: 64x64 soft discs, each turned and with its own alpha, into a
// 768x1024 target; each frame timed to glFinish, the median of 200 frames after 20.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "GameBench.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

namespace {

// Indices are 16-bit and each sprite takes four vertices, so the last index here is 3999. Above
// 16384 sprites the indices would wrap.
constexpr int kSprites = 1000;
constexpr int kDisc = 64;
constexpr int kWarmUp = 20;
constexpr int kFrames = 200;

struct Placement {
    float x, y, degrees;
    uint8_t alpha;
};

// Works each value out from the index, with no random numbers, so both sides draw the same layout
// on each run. Sprite 30 lands at (342, 566), turned 150 degrees, with alpha 64 + 18 = 82. Alpha
// stays within 64 to 255, so no sprite is invisible.
std::vector<Placement> placements() {
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        out.push_back({static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 1024),
                       static_cast<float>((i * 29) % 360), static_cast<uint8_t>(64 + (i * 7) % 192)});
    }
    return out;
}

// Straight alpha, white: opaque within 20 pixels of the centre, fading out by 32.
std::vector<uint8_t> softDisc() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kDisc) * kDisc * 4);
    for (int y = 0; y < kDisc; ++y) {
        for (int x = 0; x < kDisc; ++x) {
            // The half pixel measures from the pixel's middle; the disc's centre lies on the
            // corner shared by the four middle pixels.
            const float r = std::hypot(x + 0.5f - kDisc / 2.0f, y + 0.5f - kDisc / 2.0f);
            // The fade is linear over 12 pixels: at r = 26 it gives 6 / 12 = 0.5, stored as 128.
            const float a = r <= 20 ? 1.0f : r >= 32 ? 0.0f : (32 - r) / 12;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kDisc + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return rgba;
}

// Tightly packed into 20 bytes: position at 0, texture coordinates at 8, colour at 16. The
// attribute pointers in frame() spell these offsets out, so a change here needs one there.
struct BatchVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// The baseline: one program, one texture, one vertex buffer filled each frame, one draw call.
class MinimalBatcher {
  public:
    MinimalBatcher() {
        // Maps 0..768 and 0..1024 to -1..1, so x = 192 becomes -0.5. The target size is written
        // into the shader and has to change with it.
        const char* vs =
            "attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;"
            "void main() { gl_Position = vec4(p.x / 384.0 - 1.0, p.y / 512.0 - 1.0, 0.0, 1.0); vt = t; vc = "
            "c; }";
        const char* fs =
            "precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
            "void main() { gl_FragColor = texture2D(s, vt) * vc; }";
        // frame() feeds p, t and c through attributes 0, 1 and 2, the order of the names here.
        program_ = bench::linkProgram(vs, fs, {"p", "t", "c"});

        std::vector<uint8_t> disc = softDisc();
        engine::premultiplyAlpha(disc);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Only level 0 is uploaded. The default minifying filter wants mipmaps, and without them
        // the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kDisc, kDisc, 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());

        std::vector<GLushort> indices;
        // The corners come as bottom left, bottom right, top left, top right, and the two
        // triangles share the diagonal 1-2. Quad 1 gets 4, 5, 6, 6, 5, 7. The pattern does not
        // depend on the placements, so it is uploaded once.
        for (int q = 0; q < kSprites; ++q) {
            const auto v = static_cast<GLushort>(q * 4);
            for (GLushort i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<GLushort>(v + i));
        }
        glGenBuffers(1, &indices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &vertices_);
    }
    ~MinimalBatcher() {
        glDeleteBuffers(1, &vertices_);
        glDeleteBuffers(1, &indices_);
        glDeleteTextures(1, &texture_);
        glDeleteProgram(program_);
    }

    void frame(const std::vector<Placement>& sprites) {
        using Vertex = BatchVertex;
        // Clearing keeps the capacity, so the vector grows in the first warm-up frame and not in
        // the measured ones.
        vertices.clear();
        for (const Placement& s : sprites) {
            const float rad = s.degrees * std::numbers::pi_v<float> / 180.0f;
            const float cs = std::cos(rad), sn = std::sin(rad);
            const float h = kDisc / 2.0f;
            // At 90 degrees cs is 0 and sn is 1, so the bottom left corner (-32, -32) moves to
            // (-32, 32), the top left. Alpha goes into all four channels because the texture is
            // premultiplied: fading a sprite must scale its colour too.
            const auto corner = [&](float dx, float dy, float u, float v) {
                // Clockwise turn, y up.
                vertices.push_back({s.x + dx * cs + dy * sn, s.y - dx * sn + dy * cs, u, v, s.alpha, s.alpha,
                                    s.alpha, s.alpha});
            };
            // v is 1 at the bottom because the first uploaded row is v = 0 and belongs at the top.
            corner(-h, -h, 0, 1);
            corner(h, -h, 1, 1);
            corner(-h, h, 0, 0);
            corner(h, h, 1, 0);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glEnable(GL_BLEND);
        // The source colour already carries its alpha, hence GL_ONE; GL_SRC_ALPHA would apply it
        // twice and darken the soft edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        // A whole new store each frame lets the driver hand out fresh memory instead of waiting
        // for draws that still read the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The last arguments are offsets into the buffer bound to GL_ARRAY_BUFFER at this moment,
        // so the bind has to come first.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        // GL_TRUE scales the bytes to 0..1, so alpha 82 reaches the shader as about 0.32.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        // The count is fixed, so the list passed in must hold kSprites placements.
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
    }

  private:
    std::vector<BatchVertex> vertices;
    GLuint program_ = 0, texture_ = 0, indices_ = 0, vertices_ = 0;
};

struct Timing {
    double frame = 0;  // median wall seconds to glFinish
    double cpu = 0;    // median main-thread CPU seconds to glFinish
};

// Reads both clocks around the frame and its glFinish, so queued GPU work is charged to the frame
// that issued it. Medians keep a few stalled frames from shifting the result.
template <typename Frame>
Timing timeFrames(Frame&& frame) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        const double w0 = bench::wallSeconds();
        const double c0 = bench::threadCpuSeconds();
        frame();
        glFinish();
        if (i >= kWarmUp) {
            wall.push_back(bench::wallSeconds() - w0);
            cpu.push_back(bench::threadCpuSeconds() - c0);
        }
    }
    return {bench::median(wall), bench::median(cpu)};
}

void thousandSprites(benchmark::State& state) {
    engine::setLogToStderr(false);
    // The process id keeps runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("glimmora-batcher-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The same pixels as the baseline's, still with straight alpha; the file must exist before the
    // sprites ask for it by name.
    engine::savePng((dir / "disc.png").string(), softDisc(), kDisc, kDisc);
    engine::Files::getInstance()->setAssetDirectory(dir.string());
    auto view = engine::HeadlessView::create("bench", bench::kWidth, bench::kHeight);
    if (!view) {
        state.SkipWithError("no headless GL view");
        return;
    }
    // Matches the range in the baseline's shader, so one placement means the same spot on both
    // sides.
    view->setDesignSize(768, 1024);
    auto* director = engine::Director::getInstance();
    director->setView(view);
    // Every frame drawn, as the baseline draws every frame.
    director->setIdleFrameSkip(false);
    auto scene = engine::Scene::create();
    const std::vector<Placement> sprites = placements();
    for (const Placement& p : sprites) {
        auto sprite = engine::Sprite::create("disc.png");
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.degrees);
        sprite->setOpacity(p.alpha);
        scene->addChild(sprite);
    }
    director->runFirstScene(scene);
    director->step(1.0f / 60.0f);
    // Read after a drawn step and before the baseline issues its own draws.
    const unsigned drawCalls = director->getRenderer()->getDrawCallCount();

    Timing ours, baseline;
    for (auto _ : state) {
        ours = timeFrames([&] { director->step(1.0f / 60.0f); });
        MinimalBatcher batcher;
        view->makeCurrent();
        baseline = timeFrames([&] { batcher.frame(sprites); });
    }
    state.counters["ours_frame_ms"] = ours.frame * 1e3;
    state.counters["baseline_frame_ms"] = baseline.frame * 1e3;
    // Above 1 our renderer is the slower: 3 ms against 2 ms gives 1.5.
    state.counters["x_frame"] = ours.frame / baseline.frame;
    state.counters["ours_cpu_ms"] = ours.cpu * 1e3;
    state.counters["baseline_cpu_ms"] = baseline.cpu * 1e3;
    state.counters["x_cpu"] = ours.cpu / baseline.cpu;
    state.counters["our_draw_calls"] = drawCalls;
    engine::Director::destroyInstance();
    engine::Textures::destroyInstance();
    engine::Files::destroyInstance();
    // With an error code remove_all reports a failure there instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// One iteration already runs 220 frames on each side. The library's own time covers both together,
// so the counters hold the comparison.
BENCHMARK(thousandSprites)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
