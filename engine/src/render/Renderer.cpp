#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/base/DriverTime.h"
#include "engine/base/Log.h"
#include "engine/render/Redraw.h"
#include "render/FrameDamage.h"
#include "render/GLContext.h"
#include "render/GLProgram.h"
#include "render/GLTexture.h"
#include "render/PictureSaver.h"

namespace engine {
namespace {

constexpr const char* kTag = "renderer";

static_assert(sizeof(QuadVertex) == 20, "vertices are uploaded as they are");
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex));

// 16-bit indices reach 65536 vertices: the quads one set of attribute pointers can address.
constexpr size_t kMaxQuadsPerDraw = 16384;

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr GLuint kColorAttribute = 2;

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_ortho;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_ortho.xy + u_ortho.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// For runs whose every vertex is opaque white, the common case: the picture as it is. A software
// rasteriser fills a shader that only samples far faster than one that also multiplies.
constexpr const char* kPlainVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_ortho;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_ortho.xy + u_ortho.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

// A source of zero (fully transparent, premultiplied) leaves the destination as it is under these.
bool zeroSourceKeepsDestination(const BlendFunc& blend) {
    return blend.dst == blend::kOne || blend.dst == blend::kOneMinusSrcAlpha ||
           blend.dst == blend::kOneMinusSrcColor;
}

bool isTransparent(const Quad& q) {
    const auto zero = [](const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; };
    return zero(q.bottomLeft.color) && zero(q.bottomRight.color) && zero(q.topLeft.color) &&
           zero(q.topRight.color);
}

// Sides along the axes: left and right edges vertical, bottom and top horizontal.
bool isUpright(const Vec2& bottomLeft, const Vec2& bottomRight, const Vec2& topLeft, const Vec2& topRight) {
    return bottomLeft.x == topLeft.x && bottomRight.x == topRight.x && bottomLeft.y == bottomRight.y &&
           topLeft.y == topRight.y;
}

bool isOpaqueWhite(const Quad& q) {
    const auto white = [](const Rgba& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; };
    return white(q.bottomLeft.color) && white(q.bottomRight.color) && white(q.topLeft.color) &&
           white(q.topRight.color);
}

bool isOpaqueColor(const Quad& q) {
    return q.bottomLeft.color.a == 255 && q.bottomRight.color.a == 255 && q.topLeft.color.a == 255 &&
           q.topRight.color.a == 255;
}

// Area of the quad (bottom left, bottom right, top right, top left: a convex polygon) inside the rectangle.
double clippedArea(const Quad& q, const Rect& clip) {
    struct P {
        double x, y;
    };
    P poly[12];
    P next[12];
    int count = 4;
    poly[0] = {q.bottomLeft.position.x, q.bottomLeft.position.y};
    poly[1] = {q.bottomRight.position.x, q.bottomRight.position.y};
    poly[2] = {q.topRight.position.x, q.topRight.position.y};
    poly[3] = {q.topLeft.position.x, q.topLeft.position.y};
    const double bounds[4] = {clip.getMinX(), clip.getMaxX(), clip.getMinY(), clip.getMaxY()};
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        const auto inside = [&](const P& p) {
            switch (edge) {
                case 0:
                    return p.x >= bounds[0];
                case 1:
                    return p.x <= bounds[1];
                case 2:
                    return p.y >= bounds[2];
                default:
                    return p.y <= bounds[3];
            }
        };
        const auto cross = [&](const P& a, const P& b) {
            const bool vertical = edge < 2;
            const double at = bounds[edge];
            const double t = vertical ? (at - a.x) / (b.x - a.x) : (at - a.y) / (b.y - a.y);
            return P{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const P& a = poly[i];
            const P& b = poly[(i + 1) % count];
            if (inside(a)) {
                next[out++] = a;
                if (!inside(b)) next[out++] = cross(a, b);
            } else if (inside(b)) {
                next[out++] = cross(a, b);
            }
        }
        count = out;
        std::copy(next, next + count, poly);
    }
    double twice = 0.0;
    for (int i = 0; i < count; ++i) {
        const P& a = poly[i];
        const P& b = poly[(i + 1) % count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5;
}

// Every pixel a rectangle of the target's units touches.
render::PixelBox pixelsTouched(const Rect& area, const render::PixelMapping& m) {
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e7, 1e7)); };
    return {pixel(std::floor(area.getMinX() * m.scaleX + m.offsetX)),
            pixel(std::floor(area.getMinY() * m.scaleY + m.offsetY)),
            pixel(std::ceil(area.getMaxX() * m.scaleX + m.offsetX)),
            pixel(std::ceil(area.getMaxY() * m.scaleY + m.offsetY))};
}

}  // namespace

struct Renderer::Command {
    enum class Kind { Quads, Mask, Clip, PushTarget, PopTarget, Clear, ReadBack, CountsMark };
    Kind kind = Kind::Quads;
    RefPtr<Texture> texture;  // Quads: what is drawn; PushTarget, ReadBack: the render texture
    BlendFunc blend;
    size_t firstQuad = 0;
    size_t quadCount = 0;
    ColorMask mask;
    ColorMask previousMask;
    Clip clip;          // Clip: the current target's from now on
    Clip previousClip;  // Clip: what it replaces
    RgbaF color;
    bool frameClear = false;  // Clear: the frame's own clear at the start of a frame
    bool dropped = false;     // Quads, Clear: hidden under a later opaque quad over the whole target
    bool tinted = false;      // Quads: some vertex is not opaque white
    bool exact = true;        // Quads: every quad lays texels one to one on whole pixels
    double filled = 0.0;      // Quads: pixels, while measuring
    size_t callback = 0;
    int scissor = -1;         // Quads, Clear on the frame: the damage box it is drawn in; -1: none
    Rect area;                // ReadBack: the texels read
    bool wholeTarget = true;  // ReadBack: every texel
};

// What damage tracking follows of the command stream as it is flushed (see render/FrameDamage.h).
struct Renderer::Tracking {
    render::FrameDamage damage;
    // Render textures begun, as far as the stream has been walked, with what was drawn into each since.
    struct Span {
        uint64_t texture = 0;
        uint64_t seq = 0;
        int width = 0;
        int height = 0;
        Rect texels;
        bool drawn = false;
    };
    std::vector<Span> spans;
    ColorMask mask;        // as far as the stream has been walked
    bool clipped = false;  // the frame's clip, likewise, in its pixels
    render::PixelBox clip;
    uint64_t seq = 0;  // commands walked so far
    uint64_t frameFirstSeq = 0;
    bool active = false;          // this frame is recorded
    bool fullNext = true;         // the next frame is drawn whole
    bool touchedOutside = false;  // something was drawn into the frame between frames
    bool flushedEarly = false;    // part of this frame was drawn before its end
    bool decided = false;         // this frame's damage is known
    render::PixelMapping mapping;
    // The frame the items on show were drawn into.
    bool haveTarget = false;
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    Size designSize;
    std::vector<render::PixelBox> boxes;                        // this frame's damage
    size_t drawnOverFrom = render::FrameDamage::kNotDrawnOver;  // see FrameDamage::diff
    std::vector<render::PixelBox> over;                         // where those items land
    std::vector<render::PixelBox> redrawn;                      // the two together, for the counts
    // Scratch for the culled stream, kept so frames do not allocate.
    std::vector<Command> culled;
    std::vector<Quad> culledQuads;

    void write(const Span& span) {
        if (span.drawn) damage.addWrite({span.texture, span.seq, span.texels});
    }
};

struct Renderer::GLState {
    struct Program {
        struct Sources {
            const char* vertex = nullptr;
            const char* fragment = nullptr;
            const char* what = "";
        } sources;
        bool tried = false;
        bool drawnWith = false;  // see drawQuadRange
        GLuint name = 0;
        GLint ortho = -1;
        float orthoSet[4] = {0, 0, 0, 0};  // what the program holds now
        // Builds it the first time; false when it does not build.
        bool ready() {
            if (tried) return name != 0;
            tried = true;
            std::string error;
            name = render::buildProgram(sources.vertex, sources.fragment,
                                        {{kPositionAttribute, "a_position"},
                                         {kTexCoordAttribute, "a_texCoord"},
                                         {kColorAttribute, "a_color"}},
                                        error);
            if (!name) {
                ENGINE_LOGE(kTag, "the %s sprite shader does not build: %s", sources.what, error.c_str());
                return false;
            }
            ortho = glGetUniformLocation(name, "u_ortho");
            glUseProgram(name);
            glUniform1i(glGetUniformLocation(name, "u_texture"), 0);
            return true;
        }
    };
    render::ContextId context = render::kNoContext;
    Program tinted;  // picture times vertex colour
    Program plain;   // picture only
    Program* used = nullptr;
    float ortho[4] = {0, 0, 0, 0};  // the current target's projection
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint white = 0;
    // The frame as the view bound it.
    GLint frameFramebuffer = 0;
    GLint frameViewport[4] = {0, 0, 0, 0};
    Size frameDesignSize;
    bool current() const { return context != render::kNoContext && context == render::currentContext(); }
    struct Flush;
};

Renderer::Renderer() : gl_(std::make_unique<GLState>()), tracking_(std::make_unique<Tracking>()) {
    gl_->context = render::currentContext();
    if (gl_->context == render::kNoContext) {
        ENGINE_LOGE(kTag, "created without a current GL context; nothing will be drawn");
        return;
    }
    makeGLObjects();
}

void Renderer::makeGLObjects() {
    // The programs are built when first drawn with, which the warm-up below does before any frame.
    gl_->tinted = {};
    gl_->plain = {};
    gl_->used = nullptr;
    gl_->tinted.sources = {kVertexShader, kFragmentShader, "tinted"};
    gl_->plain.sources = {kPlainVertexShader, render::kTextureOnlyFragmentShader, "plain"};

    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        // bottom left, bottom right, top left; top left, bottom right, top right
        const GLushort quad[6] = {v,
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &gl_->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gl_->vertexBuffer);

    const uint8_t white[4] = {255, 255, 255, 255};
    gl_->white = render::createTexture(1, 1, white, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Until the first frame, the frame is whatever the view bound when it made its context current, in
    // pixels.
    captureFrameTarget(Size());
    warmUpPrograms();
}

Renderer::~Renderer() {
    render::PictureSaver::instance().dropAll();
    commands_.clear();
    targets_.clear();
    executedTargets_.clear();
    if (!gl_->current()) return;
    Texture::dropSpareRenderTargets();
    if (gl_->tinted.name) glDeleteProgram(gl_->tinted.name);
    if (gl_->plain.name) glDeleteProgram(gl_->plain.name);
    if (gl_->vertexBuffer) glDeleteBuffers(1, &gl_->vertexBuffer);
    if (gl_->indexBuffer) glDeleteBuffers(1, &gl_->indexBuffer);
    if (gl_->white) glDeleteTextures(1, &gl_->white);
}

void Renderer::captureFrameTarget(const Size& designSize) {
    if (!gl_->current()) return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &gl_->frameFramebuffer);
    glGetIntegerv(GL_VIEWPORT, gl_->frameViewport);
    gl_->frameDesignSize =
        designSize.width > 0 && designSize.height > 0
            ? designSize
            : Size(static_cast<float>(gl_->frameViewport[2]), static_cast<float>(gl_->frameViewport[3]));
}

size_t Renderer::keepRenderTargets() {
    if (!gl_->current()) return 0;
    flush();
    const auto started = std::chrono::steady_clock::now();
    const Texture::KeptPictures kept = Texture::keepRenderTargets();
    keptFrom_ = gl_->context;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ENGINE_LOGI(kTag, "kept %zu render texture(s) for a new context: %.1f MB in %.1f ms", kept.count,
                static_cast<double>(kept.bytes) / (1024.0 * 1024.0), ms);
    return kept.bytes;
}

void Renderer::useNewContext() {
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) {
        ENGINE_LOGE(kTag, "useNewContext: no GL context is current; nothing will be drawn");
        return;
    }
    if (context == gl_->context) return;  // the same context: nothing went
    // The old context's names went with it: forget them without deleting anything.
    gl_->context = context;
    gl_->vertexBuffer = gl_->indexBuffer = gl_->white = 0;
    makeGLObjects();
    const auto started = std::chrono::steady_clock::now();
    size_t lost = 0;
    const Texture::KeptPictures restored = Texture::restoreRenderTargets(lost);
    keptFrom_ = render::kNoContext;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ENGINE_LOGI(kTag, "new context: %zu render texture(s) restored (%.1f MB in %.1f ms)", restored.count,
                static_cast<double>(restored.bytes) / (1024.0 * 1024.0), ms);
    if (lost > 0) {
        ENGINE_LOGW(kTag,
                    "%zu render texture(s) went with the old context unkept: they start again transparent",
                    lost);
    }
    redrawFully();
    requestRedraw();
}

void Renderer::setDamageTracking(bool on) {
    if (on == trackingWanted_) return;
    trackingWanted_ = on;
    tracking_->fullNext = true;
    if (!on) tracking_->damage.reset();
    requestRedraw();
}

void Renderer::redrawFully() {
    tracking_->fullNext = true;
}

void Renderer::markCounts() {
    Command command;
    command.kind = Command::Kind::CountsMark;
    commands_.push_back(std::move(command));
}

void Renderer::setClearColor(const RgbaF& color) {
    clearColor_ = color;
    requestRedraw();
}

Rect Renderer::getVisibleArea() const {
    if (!targets_.empty()) {
        const Texture* target = targets_.back().get();
        return Rect(0, 0, static_cast<float>(target->getWidth()), static_cast<float>(target->getHeight()));
    }
    return Rect(Vec2(), gl_->frameDesignSize);
}

Rect Renderer::getDrawableArea() const {
    const Rect visible = getVisibleArea();
    const Clip& clip = queuedClips_.back();
    if (!clip.on) return visible;
    // The clip as drawn: the pixels it touches, in the target's units.
    const auto [sx, sy] = pixelsPerUnit();
    const double left = std::floor(clip.area.getMinX() * sx) / sx;
    const double right = std::ceil(clip.area.getMaxX() * sx) / sx;
    const double bottom = std::floor(clip.area.getMinY() * sy) / sy;
    const double top = std::ceil(clip.area.getMaxY() * sy) / sy;
    const double x0 = std::max<double>(left, visible.getMinX());
    const double x1 = std::min<double>(right, visible.getMaxX());
    const double y0 = std::max<double>(bottom, visible.getMinY());
    const double y1 = std::min<double>(top, visible.getMaxY());
    return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(0.0, x1 - x0)),
                static_cast<float>(std::max(0.0, y1 - y0)));
}

bool Renderer::mayShow(const Rect& area) const {
    // Strict: a rectangle that only touches an edge covers no pixel centre inside.
    const Rect visible = getDrawableArea();
    return area.getMaxX() > visible.getMinX() && area.getMinX() < visible.getMaxX() &&
           area.getMaxY() > visible.getMinY() && area.getMinY() < visible.getMaxY();
}

void Renderer::keepFrame() {
    flush();
    render::PictureSaver::instance().runFinished();
}

void Renderer::beginFrame(const Size& designSize) {
    drawCalls_ = 0;
    quadsDrawn_ = 0;
    filled_ = 0.0;
    skippedClear_ = false;
    // Read before flushing: the view has just bound its frame.
    captureFrameTarget(designSize);
    if (!targets_.empty()) {
        ENGINE_LOGE(kTag, "%zu render texture(s) still begun at the start of a frame; ending them",
                    targets_.size());
        while (!targets_.empty()) popRenderTarget();
    }
    queueMaskIfChanged(ColorMask{});
    queueClipIfChanged(Clip{});
    flush();
    Tracking& t = *tracking_;
    t.active = trackingWanted_ && gl_->current();
    t.decided = false;
    t.flushedEarly = false;
    if (t.active) {
        const GLint* v = gl_->frameViewport;
        const Size& design = gl_->frameDesignSize;
        t.mapping.scaleX = design.width > 0 ? v[2] / static_cast<double>(design.width) : 1.0;
        t.mapping.scaleY = design.height > 0 ? v[3] / static_cast<double>(design.height) : 1.0;
        t.mapping.offsetX = v[0];
        t.mapping.offsetY = v[1];
        t.mapping.frame = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
        t.frameFirstSeq = t.seq + 1;
        const bool sameTarget = t.haveTarget && t.framebuffer == gl_->frameFramebuffer &&
                                std::equal(v, v + 4, t.viewport) && t.designSize == design;
        if (!sameTarget) t.fullNext = true;
        t.damage.current().clear();
    }
    mix_ = FillMix{};  // as the filled pixels, without the work queued before the frame
    inFrame_ = true;
    // Queued rather than done now, so that it can be left out when the first draw covers the frame.
    Command clear;
    clear.kind = Command::Kind::Clear;
    const float a = clearColor_.a;
    clear.color = RgbaF{clearColor_.r * a, clearColor_.g * a, clearColor_.b * a, a};
    clear.frameClear = true;
    commands_.push_back(std::move(clear));
}

void Renderer::endFrame() {
    endingFrame_ = true;
    flush();
    endingFrame_ = false;  // when nothing was queued
    Tracking& t = *tracking_;
    if (!t.decided) {
        // Drawn whole.
        const GLint* v = gl_->frameViewport;
        lastDamage_.assign(1, PixelRect{v[0], v[1], v[2], v[3]});
        lastDamagedPixels_ = static_cast<double>(v[2]) * static_cast<double>(v[3]);
        lastFramePartial_ = false;
    }
    if (t.active) {
        // The frame on show is this one now.
        t.damage.commit(t.frameFirstSeq);
        t.haveTarget = true;
        t.framebuffer = gl_->frameFramebuffer;
        std::copy(gl_->frameViewport, gl_->frameViewport + 4, t.viewport);
        t.designSize = gl_->frameDesignSize;
        t.fullNext = false;
        t.touchedOutside = false;
    } else {
        t.haveTarget = false;
        t.damage.forgetPrevious();
    }
    t.active = false;
    lastFrameDrawCalls_ = drawCalls_;
    lastFrameQuads_ = quadsDrawn_;
    lastFrameFilled_ = filled_;
    lastFrameMix_ = mix_;
    lastFrameSkippedClear_ = skippedClear_;
    inFrame_ = false;
    render::PictureSaver::instance().runFinished();
}

void Renderer::drawQuad(Texture* texture, const BlendFunc& blend, const Quad& quad) {
    drawQuads(texture, blend, &quad, 1);
}

void Renderer::drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    const bool transparentIsNothing = zeroSourceKeepsDestination(blend);
    // An opaque picture under the premultiplied blend writes its own colour: blending changes nothing.
    const bool mayDropBlend = blend == BlendFunc::premultiplied() &&
                              (!texture || (texture->isOpaque() && !texture->isRenderTarget()));
    for (size_t i = 0; i < count; ++i) {
        const Quad& quad = quads[i];
        if (transparentIsNothing && isTransparent(quad)) continue;
        queueQuad(texture, mayDropBlend && isOpaqueColor(quad) ? BlendFunc::opaque() : blend, quad);
    }
}

void Renderer::queueQuad(Texture* texture, const BlendFunc& blend, const Quad& quad) {
    // An unblended quad over the whole target, every channel written: nothing drawn before it there
    // can show.
    if (blend == BlendFunc::opaque() && queuedMask_ == ColorMask{} && coversTarget(quad)) dropHiddenWork();
    if (commands_.empty() || commands_.back().kind != Command::Kind::Quads || commands_.back().dropped ||
        commands_.back().texture.get() != texture || !(commands_.back().blend == blend)) {
        Command command;
        command.kind = Command::Kind::Quads;
        command.texture = texture;
        command.blend = blend;
        command.firstQuad = quads_.size();
        commands_.push_back(std::move(command));
    }
    Command& run = commands_.back();
    ++run.quadCount;
    if (!isOpaqueWhite(quad)) run.tinted = true;
    if (run.exact && texture && !laysTexelsOnPixels(*texture, quad)) run.exact = false;
    quads_.push_back(quad);
    if (!targets_.empty()) {
        const Vec2 corners[4] = {quad.bottomLeft.position, quad.bottomRight.position, quad.topLeft.position,
                                 quad.topRight.position};
        targets_.back()->noteDrawnInto(Rect::enclosing(corners));
    }
    if (measureFill_) {
        const double pixels = filledPixels(quad);
        filled_ += pixels;
        commands_.back().filled += pixels;
    }
}

std::pair<double, double> Renderer::pixelsPerUnit() const {
    const Rect visible = getVisibleArea();
    if (!targets_.empty() || visible.size.width <= 0 || visible.size.height <= 0) return {1.0, 1.0};
    return {gl_->frameViewport[2] / static_cast<double>(visible.size.width),
            gl_->frameViewport[3] / static_cast<double>(visible.size.height)};
}

bool Renderer::laysTexelsOnPixels(const Texture& texture, const Quad& q) const {
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    if (!isUpright(q.bottomLeft.position, q.bottomRight.position, q.topLeft.position, q.topRight.position) ||
        !isUpright(q.bottomLeft.texCoord, q.bottomRight.texCoord, q.topLeft.texCoord, q.topRight.texCoord))
        return false;
    const auto [sx, sy] = pixelsPerUnit();
    const Vec2& bl = q.bottomLeft.position;
    const Vec2& tr = q.topRight.position;
    const Vec2& tbl = q.bottomLeft.texCoord;
    const Vec2& ttr = q.topRight.texCoord;
    const double left = bl.x * sx;
    const double right = tr.x * sx;
    const double bottom = bl.y * sy;
    const double top = tr.y * sy;
    const double u0 = tbl.x * static_cast<double>(texture.getWidth());
    const double u1 = ttr.x * static_cast<double>(texture.getWidth());
    const double v0 = tbl.y * static_cast<double>(texture.getHeight());
    const double v1 = ttr.y * static_cast<double>(texture.getHeight());
    return whole(left) && whole(right) && whole(bottom) && whole(top) && whole(u0) && whole(u1) &&
           whole(v0) && whole(v1) && std::abs(std::abs(right - left) - std::abs(u1 - u0)) < 1e-3 &&
           std::abs(std::abs(top - bottom) - std::abs(v1 - v0)) < 1e-3;
}

double Renderer::filledPixels(const Quad& quad) const {
    const auto [sx, sy] = pixelsPerUnit();
    return clippedArea(quad, getDrawableArea()) * sx * sy;
}

bool Renderer::coversTarget(const Quad& q) const {
    // An upright rectangle reaching over every edge of the current target, which has no clip.
    if (queuedClips_.back().on) return false;
    if (!isUpright(q.bottomLeft.position, q.bottomRight.position, q.topLeft.position, q.topRight.position))
        return false;
    const Rect visible = getVisibleArea();
    const float left = std::min(q.bottomLeft.position.x, q.bottomRight.position.x);
    const float right = std::max(q.bottomLeft.position.x, q.bottomRight.position.x);
    const float bottom = std::min(q.bottomLeft.position.y, q.topLeft.position.y);
    const float top = std::max(q.bottomLeft.position.y, q.topLeft.position.y);
    return left <= visible.getMinX() && bottom <= visible.getMinY() && right >= visible.getMaxX() &&
           top >= visible.getMaxY();
}

void Renderer::dropHiddenWork() {
    // Back through what was queued for the current target since it became current; work for render
    // textures begun in between is kept, and a read-back ends the walk (it must see what came before).
    int depth = 0;
    for (size_t i = commands_.size(); i-- > 0;) {
        Command& command = commands_[i];
        switch (command.kind) {
            case Command::Kind::Quads:
                if (depth == 0 && !command.dropped) {
                    command.dropped = true;
                    filled_ -= command.filled;
                }
                break;
            case Command::Kind::Clear:
                if (depth == 0) {
                    command.dropped = true;
                    if (command.frameClear) return;
                }
                break;
            case Command::Kind::Mask:
            case Command::Kind::CountsMark:
            case Command::Kind::Clip:
                break;
            case Command::Kind::PopTarget:
                ++depth;
                break;
            case Command::Kind::PushTarget:
                if (depth == 0) return;
                --depth;
                break;
            case Command::Kind::ReadBack:
                return;
        }
    }
}

void Renderer::queueMaskIfChanged(const ColorMask& mask) {
    if (mask == queuedMask_) return;
    // Mask changes with nothing drawn between them fold into one, or into none when they cancel out.
    ColorMask before = queuedMask_;
    if (!commands_.empty() && commands_.back().kind == Command::Kind::Mask) {
        before = commands_.back().previousMask;
        commands_.pop_back();
    }
    queuedMask_ = mask;
    if (mask == before) return;
    Command command;
    command.kind = Command::Kind::Mask;
    command.mask = mask;
    command.previousMask = before;
    commands_.push_back(std::move(command));
}

void Renderer::setColorMask(const ColorMask& mask) {
    queueMaskIfChanged(mask);
}

void Renderer::queueClipIfChanged(const Clip& clip) {
    if (clip == queuedClips_.back()) return;
    // As with masks: changes with nothing drawn between them fold into one, or none.
    Clip before = queuedClips_.back();
    if (!commands_.empty() && commands_.back().kind == Command::Kind::Clip) {
        before = commands_.back().previousClip;
        commands_.pop_back();
    }
    queuedClips_.back() = clip;
    if (clip == before) return;
    Command command;
    command.kind = Command::Kind::Clip;
    command.clip = clip;
    command.previousClip = before;
    commands_.push_back(std::move(command));
}

void Renderer::setClip(const Rect& area) {
    queueClipIfChanged(Clip{true, area});
}

void Renderer::clearClip() {
    queueClipIfChanged(Clip{});
}

bool Renderer::getClip(Rect& area) const {
    const Clip& clip = queuedClips_.back();
    if (clip.on) area = clip.area;
    return clip.on;
}

void Renderer::pushRenderTarget(Texture* target) {
    if (!target || !target->isRenderTarget()) {
        ENGINE_LOGE(kTag, "pushRenderTarget: only a render texture's texture can be drawn into");
        return;
    }
    // Drawing into a picture changes what the frame shows: from outside the frame (a touch, a callback)
    // this frame, from inside it (after the picture was drawn, perhaps) the next one.
    requestRedraw();
    targets_.emplace_back(target);
    queuedClips_.emplace_back();
    Command command;
    command.kind = Command::Kind::PushTarget;
    command.texture = target;
    commands_.push_back(std::move(command));
}

void Renderer::popRenderTarget() {
    if (targets_.empty()) {
        ENGINE_LOGE(kTag, "popRenderTarget: no render texture is begun");
        return;
    }
    targets_.pop_back();
    if (queuedClips_.size() > 1) queuedClips_.pop_back();
    Command command;
    command.kind = Command::Kind::PopTarget;
    commands_.push_back(std::move(command));
}

void Renderer::clearRenderTarget(const RgbaF& premultiplied) {
    if (!targets_.empty()) {
        targets_.back()->noteClearedTo(premultiplied.r == 0 && premultiplied.g == 0 && premultiplied.b == 0 &&
                                       premultiplied.a == 0);
    }
    Command command;
    command.kind = Command::Kind::Clear;
    command.color = premultiplied;
    commands_.push_back(std::move(command));
}

void Renderer::readRenderTarget(Texture* target, PixelsCallback onPixels) {
    queueRead(target, nullptr, std::move(onPixels));
}

void Renderer::readRenderTarget(Texture* target, const Rect& texels, PixelsCallback onPixels) {
    queueRead(target, &texels, std::move(onPixels));
}

void Renderer::queueRead(Texture* target, const Rect* texels, PixelsCallback onPixels) {
    if (!target || !target->isRenderTarget()) {
        ENGINE_LOGE(kTag, "readRenderTarget: only a render texture's texture can be read back");
        if (onPixels) onPixels({}, 0, 0);
        return;
    }
    Command command;
    command.kind = Command::Kind::ReadBack;
    command.texture = target;
    command.wholeTarget = texels == nullptr;
    if (texels) command.area = *texels;
    command.callback = readCallbacks_.size();
    readCallbacks_.push_back(std::move(onPixels));
    commands_.push_back(std::move(command));
}

// Inside flush only.
bool Renderer::useProgram(bool tinted) {
    // The tinted program draws untinted runs as well, should the plain one not build.
    GLState::Program* program = !tinted && gl_->plain.ready() ? &gl_->plain : &gl_->tinted;
    if (!program->ready()) return false;
    if (program != gl_->used) {
        glUseProgram(program->name);
        gl_->used = program;
    }
    if (!std::equal(gl_->ortho, gl_->ortho + 4, program->orthoSet)) {
        glUniform4fv(program->ortho, 1, gl_->ortho);
        std::copy(gl_->ortho, gl_->ortho + 4, program->orthoSet);
    }
    return true;
}

// Inside flush only: it sets the sprite programs' projection.
void Renderer::bindTarget(Texture* target) {
    float width = 0.0f;
    float height = 0.0f;
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
        glViewport(0, 0, target->getWidth(), target->getHeight());
        width = static_cast<float>(target->getWidth());
        height = static_cast<float>(target->getHeight());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(gl_->frameFramebuffer));
        glViewport(gl_->frameViewport[0], gl_->frameViewport[1], gl_->frameViewport[2],
                   gl_->frameViewport[3]);
        // Exact fit: the design area fills the frame, each axis on its own.
        width = gl_->frameDesignSize.width;
        height = gl_->frameDesignSize.height;
    }
    if (width > 0.0f && height > 0.0f) {
        const float ortho[4] = {2.0f / width, 2.0f / height, -1.0f, -1.0f};
        std::copy(ortho, ortho + 4, gl_->ortho);
    }
}

void Renderer::applyMask(const ColorMask& mask) {
    glColorMask(mask.red, mask.green, mask.blue, mask.alpha);
}

namespace {

// A read-back's pixels, handed to its callback once the whole batch is drawn.
struct PendingRead {
    size_t callback;
    std::vector<uint8_t> pixels;
    int width;
    int height;
};

void uploadVertices(const std::vector<Quad>& quads) {
    if (quads.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
                 GL_STREAM_DRAW);
}

// The attributes read the vertex buffer from this quad on.
void pointAttributesAt(size_t quad) {
    const size_t base = quad * sizeof(Quad);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(base + offsetof(QuadVertex, position)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(base + offsetof(QuadVertex, texCoord)));
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(base + offsetof(QuadVertex, color)));
}

void runReadCallbacks(std::vector<PendingRead>& reads, std::vector<Renderer::PixelsCallback>& callbacks) {
    for (PendingRead& read : reads) {
        if (callbacks[read.callback])
            callbacks[read.callback](std::move(read.pixels), read.width, read.height);
    }
}

}  // namespace

// A driver that compiles lazily (llvmpipe does) builds a program's code again for every blend, filter
// and target format it is first drawn with: the first frame paid 30-40 ms for three such states, and
// later screens a millisecond or two for each new one. One pixel drawn with each common state, on the
// frame and on a render texture, moves that into start-up, counted as the driver's time. The pixel on
// the frame goes with the first frame, which is drawn whole.
void Renderer::warmUpPrograms() {
    if (!gl_->current()) return;
    const DriverTime inDriver;
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    // Pictures are mostly of sizes that are no power of two, which the sampling code tells apart.
    const std::vector<uint8_t> texels(3 * 3 * 4, 255);
    const GLuint picture = render::createTexture(3, 3, texels.data(), GL_NEAREST);
    const GLuint targetTexture = render::createTexture(2, 2, nullptr, GL_NEAREST);
    GLuint targetFramebuffer = 0;
    glGenFramebuffers(1, &targetFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    const bool haveTarget = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const QuadVertex corner[4] = {{Vec2(0, 0), Vec2(0, 0), Rgba{255, 255, 255, 255}},
                                  {Vec2(1, 0), Vec2(1, 0), Rgba{255, 255, 255, 255}},
                                  {Vec2(0, 1), Vec2(0, 1), Rgba{255, 255, 255, 255}},
                                  {Vec2(1, 1), Vec2(1, 1), Rgba{255, 255, 255, 255}}};
    const Quad quad{corner[0], corner[1], corner[2], corner[3]};
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->indexBuffer);
    uploadVertices({quad});
    pointAttributesAt(0);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const float savedOrtho[4] = {gl_->ortho[0], gl_->ortho[1], gl_->ortho[2], gl_->ortho[3]};

    struct State {
        bool tinted;
        bool textured;
        bool blended;
        GLint filter;
    };
    static constexpr State kStates[] = {
        {false, true, false, GL_NEAREST}, {false, true, true, GL_NEAREST}, {false, true, true, GL_LINEAR},
        {false, true, false, GL_LINEAR},  {true, false, true, GL_NEAREST}, {true, true, true, GL_NEAREST},
        {true, true, true, GL_LINEAR},
    };
    for (const bool onTarget : {false, true}) {
        if (onTarget && !haveTarget) break;
        glBindFramebuffer(GL_FRAMEBUFFER,
                          onTarget ? targetFramebuffer : static_cast<GLuint>(gl_->frameFramebuffer));
        const GLint width = onTarget ? 2 : std::max(1, gl_->frameViewport[2]);
        const GLint height = onTarget ? 2 : std::max(1, gl_->frameViewport[3]);
        glViewport(0, 0, width, height);
        gl_->ortho[0] = 2.0f / static_cast<float>(width);
        gl_->ortho[1] = 2.0f / static_cast<float>(height);
        gl_->ortho[2] = gl_->ortho[3] = -1.0f;
        for (const State& state : kStates) {
            if (!useProgram(state.tinted)) continue;
            glBindTexture(GL_TEXTURE_2D, state.textured ? picture : gl_->white);
            if (state.textured) render::setTextureFilter(state.filter);
            if (state.blended) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    glFinish();
    // The programs' first draws are behind them.
    gl_->tinted.drawnWith = gl_->tinted.drawnWith || gl_->tinted.name != 0;
    gl_->plain.drawnWith = gl_->plain.drawnWith || gl_->plain.name != 0;

    std::copy(savedOrtho, savedOrtho + 4, gl_->ortho);
    gl_->used = nullptr;
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glDisableVertexAttribArray(kPositionAttribute);
    glDisableVertexAttribArray(kTexCoordAttribute);
    glDisableVertexAttribArray(kColorAttribute);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(gl_->frameFramebuffer));
    glViewport(gl_->frameViewport[0], gl_->frameViewport[1], gl_->frameViewport[2], gl_->frameViewport[3]);
    glDeleteFramebuffers(1, &targetFramebuffer);
    glDeleteTextures(1, &targetTexture);
    glDeleteTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
}

// One flush's walk over the commands, and what GL has bound meanwhile. Nested in GLState so that it
// reaches the renderer's private state.
struct Renderer::GLState::Flush {
    Renderer& renderer;
    std::vector<PendingRead>& reads;
    GLuint boundTexture = 0;
    size_t boundWindow = SIZE_MAX;              // the window of quads the attributes point at
    BlendFunc blend{0xffffffffu, 0xffffffffu};  // matches no run, so the first sets its own
    bool blending = true;
    bool scissoring = false;
    render::PixelBox scissorBox{0, 0, -1, -1};  // as set in GL, while scissoring

    Texture* currentTarget() const {
        return renderer.executedTargets_.empty() ? nullptr : renderer.executedTargets_.back().get();
    }

    // The renderer's record of the targets and the mask, kept in step whether or not GL draws.
    void follow(const Command& command) {
        switch (command.kind) {
            case Command::Kind::Mask:
                renderer.executedMask_ = command.mask;
                break;
            case Command::Kind::Clip:
                renderer.executedClips_.back() = command.clip;
                break;
            case Command::Kind::PushTarget:
                renderer.executedTargets_.push_back(command.texture);
                renderer.executedClips_.emplace_back();
                break;
            case Command::Kind::PopTarget:
                if (!renderer.executedTargets_.empty()) renderer.executedTargets_.pop_back();
                if (renderer.executedClips_.size() > 1) renderer.executedClips_.pop_back();
                break;
            default:
                break;
        }
    }

    // Without a context nothing can be drawn; the bookkeeping still follows what was asked, and every
    // read-back gets empty pixels.
    void followUndrawn(const std::vector<Command>& commands) {
        for (const Command& command : commands) {
            follow(command);
            if (command.kind == Command::Kind::ReadBack) reads.push_back({command.callback, {}, 0, 0});
        }
    }

    void begin(const std::vector<Quad>& quads) {
        GLState& gl = *renderer.gl_;
        // Another user of the context (the window's present) may have bound its own program.
        gl.used = nullptr;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
        uploadVertices(quads);
        glEnableVertexAttribArray(kPositionAttribute);
        glEnableVertexAttribArray(kTexCoordAttribute);
        glEnableVertexAttribArray(kColorAttribute);
        renderer.applyMask(renderer.executedMask_);
        renderer.bindTarget(currentTarget());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void run(Command& command) {
        switch (command.kind) {
            case Command::Kind::Quads:
                drawRun(command);
                break;
            case Command::Kind::Mask:
                follow(command);
                renderer.applyMask(renderer.executedMask_);
                break;
            case Command::Kind::Clip:
                follow(command);
                break;
            case Command::Kind::PushTarget:
            case Command::Kind::PopTarget:
                follow(command);
                renderer.bindTarget(currentTarget());
                break;
            case Command::Kind::Clear:
                clear(command);
                break;
            case Command::Kind::ReadBack:
                readBack(command);
                break;
            case Command::Kind::CountsMark:
                renderer.markedDrawCalls_ = renderer.drawCalls_;
                renderer.markedQuads_ = renderer.quadsDrawn_;
                break;
        }
    }

    // One scissor serves both cuts: a damage box (work on the frame only; render textures are never
    // cut) and the target's clip (quads only: a clear fills the whole target).
    void scissorFor(const Command& command, bool withClip) {
        bool on = false;
        render::PixelBox box;
        if (command.scissor >= 0 && !currentTarget()) {
            box = renderer.tracking_->boxes[static_cast<size_t>(command.scissor)];
            on = true;
        }
        if (const Clip& clip = renderer.executedClips_.back(); withClip && clip.on) {
            const render::PixelBox clipBox = pixelsTouched(clip.area, targetMapping());
            box = on ? box.clippedTo(clipBox) : clipBox;
            on = true;
        }
        if (on != scissoring) {
            if (on) {
                glEnable(GL_SCISSOR_TEST);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissoring = on;
        }
        if (on && !(box == scissorBox)) {
            glScissor(box.x0, box.y0, std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
            scissorBox = box;
        }
    }

    // How the bound target's units land on its pixels: the frame may be scaled, render textures never are.
    render::PixelMapping targetMapping() const {
        render::PixelMapping m;
        const GLState& gl = *renderer.gl_;
        if (!currentTarget() && gl.frameDesignSize.width > 0 && gl.frameDesignSize.height > 0) {
            m.scaleX = gl.frameViewport[2] / static_cast<double>(gl.frameDesignSize.width);
            m.scaleY = gl.frameViewport[3] / static_cast<double>(gl.frameDesignSize.height);
            m.offsetX = gl.frameViewport[0];
            m.offsetY = gl.frameViewport[1];
        }
        return m;
    }

    void end(size_t commandCount) {
        // Whoever draws next in the context (the window's present) finds no scissor on.
        glDisable(GL_SCISSOR_TEST);
        glDisableVertexAttribArray(kPositionAttribute);
        glDisableVertexAttribArray(kTexCoordAttribute);
        glDisableVertexAttribArray(kColorAttribute);
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            ENGINE_LOGE(kTag, "GL error 0x%x while drawing %zu commands", error, commandCount);
        }
    }

    void drawRun(Command& command) {
        if (command.dropped) return;
        if (Texture* target = currentTarget(); target && target == command.texture.get()) {
            ENGINE_LOGE(kTag, "a render texture cannot be drawn into itself; skipped");
            return;
        }
        if (!renderer.useProgram(command.tinted)) return;
        bindRunTexture(command);
        setBlend(command.blend);
        scissorFor(command, true);
        drawQuadRange(command.firstQuad, command.quadCount);
        if (renderer.measureFill_) {
            FillMix& mix = renderer.mix_;
            const bool nearest = command.exact || !command.texture;
            (nearest ? (blending ? mix.nearestBlended : mix.nearestOpaque)
                     : (blending ? mix.linearBlended : mix.linearOpaque)) += command.filled;
        }
    }

    void bindRunTexture(Command& command) {
        const GLuint name = command.texture ? command.texture->upload() : renderer.gl_->white;
        if (name != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture = name;
        }
        // One texel to one pixel: linear filtering would sample texel centres only, so nearest draws
        // the same bytes, and a software rasteriser does it far faster.
        if (command.texture && command.texture->sampledNearest_ != command.exact) {
            render::setTextureFilter(command.exact ? GL_NEAREST : GL_LINEAR);
            command.texture->sampledNearest_ = command.exact;
        }
    }

    void setBlend(const BlendFunc& wanted) {
        if (wanted == blend) return;
        // (one, zero) is no blending at all: the rasteriser need not read the target.
        const bool opaque = wanted == BlendFunc::opaque();
        if (opaque && blending) glDisable(GL_BLEND);
        if (!opaque && !blending) glEnable(GL_BLEND);
        blending = !opaque;
        if (!opaque) glBlendFunc(wanted.src, wanted.dst);
        blend = wanted;
    }

    // 16-bit indices reach one window of kMaxQuadsPerDraw quads; a run crossing into the next window
    // is split there. ES 2.0 has no base vertex, so the attributes point at the window's first quad
    // and the indices pick quads within it.
    void drawQuadRange(size_t first, size_t count) {
        for (size_t at = first, end = first + count; at < end;) {
            const size_t window = at / kMaxQuadsPerDraw;
            const size_t windowEnd = (window + 1) * kMaxQuadsPerDraw;
            const size_t inWindow = std::min(end, windowEnd) - at;
            if (window != boundWindow) {
                pointAttributesAt(window * kMaxQuadsPerDraw);
                boundWindow = window;
            }
            const size_t firstIndex = (at - window * kMaxQuadsPerDraw) * 6;
            // A driver that compiles lazily (llvmpipe does) finishes a program at its first draw, some
            // milliseconds: that draw counts as the driver's, as the compiling itself does.
            std::optional<DriverTime> compiling;
            if (GLState::Program* program = renderer.gl_->used; program && !program->drawnWith) {
                program->drawnWith = true;
                compiling.emplace();
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(inWindow * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(firstIndex * sizeof(GLushort)));
            ++renderer.drawCalls_;
            renderer.quadsDrawn_ += static_cast<unsigned>(inWindow);
            at += inWindow;
        }
    }

    void clear(const Command& command) {
        if (command.dropped) {
            if (command.frameClear) renderer.skippedClear_ = true;
            return;
        }
        // Colour only: nothing draws with depth or stencil. The whole target, whatever its clip.
        scissorFor(command, false);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(command.color.r, command.color.g, command.color.b, command.color.a);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.applyMask(renderer.executedMask_);
    }

    void readBack(const Command& command) {
        Texture* texture = command.texture.get();
        int x0 = 0, y0 = 0, x1 = texture->getWidth(), y1 = texture->getHeight();
        if (!command.wholeTarget) {
            x0 = std::clamp(static_cast<int>(command.area.getMinX()), 0, x1);
            y0 = std::clamp(static_cast<int>(command.area.getMinY()), 0, y1);
            x1 = std::clamp(static_cast<int>(command.area.getMaxX()), x0, x1);
            y1 = std::clamp(static_cast<int>(command.area.getMaxY()), y0, y1);
        }
        PendingRead read{command.callback, {}, x1 - x0, y1 - y0};
        if (const GLuint framebuffer = texture->getFramebuffer();
            framebuffer != 0 && read.width > 0 && read.height > 0) {
            read.pixels.resize(static_cast<size_t>(read.width) * static_cast<size_t>(read.height) * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(x0, y0, read.width, read.height, GL_RGBA, GL_UNSIGNED_BYTE, read.pixels.data());
            renderer.bindTarget(currentTarget());
        } else {
            read.width = read.height = 0;
        }
        reads.push_back(std::move(read));
    }
};

// Follows the stream about to be drawn: what is drawn into render textures (where, in texels) and, in a
// frame being recorded, every quad and clear drawn into the frame, in order. Keeps the render-texture
// nesting and the mask across flushes, as the drawing does.
void Renderer::track(std::vector<Command>& commands, const std::vector<Quad>& quads) {
    Tracking& t = *tracking_;
    const bool logging = trackingWanted_;
    const bool recording = logging && inFrame_ && t.active;
    std::vector<render::DrawnItem>& items = t.damage.current();
    for (const Command& command : commands) {
        const uint64_t seq = ++t.seq;
        switch (command.kind) {
            case Command::Kind::PushTarget: {
                Tracking::Span span;
                span.texture = command.texture->uniqueId_;
                span.seq = seq;
                span.width = command.texture->getWidth();
                span.height = command.texture->getHeight();
                t.spans.push_back(span);
                break;
            }
            case Command::Kind::PopTarget:
                if (!t.spans.empty()) {
                    if (logging) t.write(t.spans.back());
                    t.spans.pop_back();
                }
                break;
            case Command::Kind::Mask:
                t.mask = command.mask;
                break;
            case Command::Kind::Clip:
                // A render texture's clip cuts what it holds, which its texels written already bound.
                if (t.spans.empty()) {
                    t.clipped = command.clip.on;
                    t.clip = t.clipped ? pixelsTouched(command.clip.area, t.mapping) : render::PixelBox{};
                }
                break;
            case Command::Kind::Clear:
                if (!t.spans.empty()) {
                    Tracking::Span& span = t.spans.back();
                    span.texels = Rect(0, 0, static_cast<float>(span.width), static_cast<float>(span.height));
                    span.drawn = true;
                } else if (!command.dropped) {
                    if (!recording) {
                        t.touchedOutside = true;
                        break;
                    }
                    render::DrawnItem item;
                    item.key.kind = render::DrawnItem::kClear;
                    item.key.mask = 0xf;
                    item.key.clear[0] = command.color.r;
                    item.key.clear[1] = command.color.g;
                    item.key.clear[2] = command.color.b;
                    item.key.clear[3] = command.color.a;
                    std::memset(static_cast<void*>(&item.key.quad), 0, sizeof item.key.quad);
                    item.seq = seq;
                    item.box = t.mapping.frame;
                    item.seal();
                    items.push_back(item);
                }
                break;
            case Command::Kind::Quads:
                if (!t.spans.empty()) {
                    Tracking::Span& span = t.spans.back();
                    const Rect whole(0, 0, static_cast<float>(span.width), static_cast<float>(span.height));
                    for (size_t i = command.firstQuad; i < command.firstQuad + command.quadCount; ++i) {
                        const Quad& q = quads[i];
                        const Vec2 corners[4] = {q.bottomLeft.position, q.bottomRight.position,
                                                 q.topLeft.position, q.topRight.position};
                        const Rect area = Rect::enclosing(corners);
                        if (!(area.getMaxX() > 0 && area.getMinX() < whole.getMaxX() && area.getMaxY() > 0 &&
                              area.getMinY() < whole.getMaxY()))
                            continue;
                        span.texels = span.drawn ? span.texels.united(area) : area;
                        span.drawn = true;
                    }
                } else if (!command.dropped) {
                    if (!recording) {
                        t.touchedOutside = true;
                        break;
                    }
                    const Texture* texture = command.texture.get();
                    render::DrawnItem item;
                    item.key.texture = texture ? texture->uniqueId_ : 0;
                    item.key.blendSrc = command.blend.src;
                    item.key.blendDst = command.blend.dst;
                    item.key.mask = static_cast<uint8_t>((t.mask.red ? 1 : 0) | (t.mask.green ? 2 : 0) |
                                                         (t.mask.blue ? 4 : 0) | (t.mask.alpha ? 8 : 0));
                    item.key.kind = render::DrawnItem::kQuad;
                    item.key.tinted = command.tinted ? 1 : 0;
                    item.key.exact = command.exact ? 1 : 0;
                    item.key.clipped = t.clipped ? 1 : 0;
                    item.key.clip[0] = t.clip.x0;
                    item.key.clip[1] = t.clip.y0;
                    item.key.clip[2] = t.clip.x1;
                    item.key.clip[3] = t.clip.y1;
                    item.seq = seq;
                    if (texture && texture->isRenderTarget()) {
                        item.targetWidth = texture->getWidth();
                        item.targetHeight = texture->getHeight();
                    }
                    for (size_t i = command.firstQuad; i < command.firstQuad + command.quadCount; ++i) {
                        item.key.quad = quads[i];
                        item.box = t.mapping.boxOf(quads[i]);
                        if (t.clipped) item.box = item.box.clippedTo(t.clip);
                        item.seal();
                        items.push_back(item);
                    }
                }
                break;
            case Command::Kind::ReadBack:
            case Command::Kind::CountsMark:
                break;
        }
    }
    // Render textures still begun: what they got so far counts as drawn here (nothing is drawn into the
    // frame until they end).
    for (Tracking::Span& span : t.spans) {
        if (logging) t.write(span);
        span.drawn = false;
        span.texels = Rect();
    }
}

// Rewrites the frame's part of the stream to its damage boxes: each run of quads on the frame becomes a
// run per box holding the quads that reach into it, scissored to the box, and the frame's clears are
// made once per box. Work for render textures is left whole. Each pixel lies in one box at most, so it
// sees the frame's drawing once, in order, exactly as a full redraw draws it. Items drawn over the
// frame (see FrameDamage::diff) come after, unscissored: every pixel under them is as a full redraw
// leaves it by then, either kept or drawn again in its box.
void Renderer::cullToDamage(std::vector<Command>& commands, std::vector<Quad>& quads, size_t firstItem,
                            size_t depth) {
    Tracking& t = *tracking_;
    const std::vector<render::DrawnItem>& items = t.damage.current();
    const std::vector<render::PixelBox>& boxes = t.boxes;
    std::vector<Command>& out = t.culled;
    std::vector<Quad>& outQuads = t.culledQuads;
    out.clear();
    outQuads.clear();
    const render::PixelMapping& m = t.mapping;
    const auto boxInUnits = [&](const render::PixelBox& box) {
        return Rect(static_cast<float>((box.x0 - m.offsetX) / m.scaleX),
                    static_cast<float>((box.y0 - m.offsetY) / m.scaleY),
                    static_cast<float>((box.x1 - box.x0) / m.scaleX),
                    static_cast<float>((box.y1 - box.y0) / m.scaleY));
    };
    const Rect frameInUnits = boxInUnits(m.frame);
    // The frame's items from this one on are drawn whole, over the rest drawn in the damage.
    const size_t over = t.drawnOverFrom;
    size_t item = firstItem;
    for (Command& command : commands) {
        switch (command.kind) {
            case Command::Kind::PushTarget:
                ++depth;
                out.push_back(std::move(command));
                break;
            case Command::Kind::PopTarget:
                if (depth > 0) --depth;
                out.push_back(std::move(command));
                break;
            case Command::Kind::Quads:
                if (depth > 0) {
                    const size_t first = outQuads.size();
                    outQuads.insert(
                        outQuads.end(), quads.begin() + static_cast<std::ptrdiff_t>(command.firstQuad),
                        quads.begin() + static_cast<std::ptrdiff_t>(command.firstQuad + command.quadCount));
                    command.firstQuad = first;
                    out.push_back(std::move(command));
                } else if (!command.dropped) {
                    if (measureFill_) filled_ -= command.filled;
                    // Quads from `over` on are drawn whole, after the ones under them.
                    const size_t under = item >= over ? 0 : std::min(command.quadCount, over - item);
                    for (size_t b = 0; b < boxes.size(); ++b) {
                        const size_t first = outQuads.size();
                        double filled = 0.0;
                        for (size_t i = 0; i < under; ++i) {
                            if (!items[item + i].box.intersects(boxes[b])) continue;
                            const Quad& q = quads[command.firstQuad + i];
                            outQuads.push_back(q);
                            if (measureFill_)
                                filled += clippedArea(q, boxInUnits(boxes[b])) * m.scaleX * m.scaleY;
                        }
                        if (outQuads.size() == first) continue;
                        Command piece;
                        piece.kind = Command::Kind::Quads;
                        piece.texture = command.texture;
                        piece.blend = command.blend;
                        piece.firstQuad = first;
                        piece.quadCount = outQuads.size() - first;
                        piece.tinted = command.tinted;
                        piece.exact = command.exact;
                        piece.filled = filled;
                        piece.scissor = static_cast<int>(b);
                        filled_ += filled;
                        out.push_back(std::move(piece));
                    }
                    if (under < command.quadCount) {
                        const size_t first = outQuads.size();
                        double filled = 0.0;
                        for (size_t i = under; i < command.quadCount; ++i) {
                            const Quad& q = quads[command.firstQuad + i];
                            outQuads.push_back(q);
                            if (measureFill_) filled += clippedArea(q, frameInUnits) * m.scaleX * m.scaleY;
                        }
                        command.firstQuad = first;
                        command.quadCount = outQuads.size() - first;
                        command.filled = filled;
                        command.scissor = -1;
                        filled_ += filled;
                        out.push_back(std::move(command));
                    }
                    item += command.quadCount;
                }
                break;
            case Command::Kind::Clear:
                if (depth > 0 || command.dropped) {
                    out.push_back(std::move(command));
                } else if (item++ >= over) {
                    out.push_back(std::move(command));
                } else {
                    for (size_t b = 0; b < boxes.size(); ++b) {
                        Command piece = command;
                        piece.scissor = static_cast<int>(b);
                        out.push_back(std::move(piece));
                    }
                }
                break;
            default:
                out.push_back(std::move(command));
                break;
        }
    }
    commands.swap(out);
    quads.swap(outQuads);
    out.clear();
    outQuads.clear();
}

void Renderer::flush() {
    // Drawing goes on in the context whose render textures were kept: it did not go after all.
    if (keptFrom_ != render::kNoContext && keptFrom_ == render::currentContext()) {
        Texture::dropKeptRenderTargets();
        keptFrom_ = render::kNoContext;
    }
    if (commands_.empty()) return;
    // The spare buffers become the queue, so neither side allocates once frames settle; a flush from
    // inside a read-back callback finds them empty and works the same.
    std::vector<Command> commands = std::exchange(commands_, std::move(spareCommands_));
    std::vector<Quad> quads = std::exchange(quads_, std::move(spareQuads_));
    std::vector<PixelsCallback> callbacks = std::move(readCallbacks_);
    commands_.clear();
    quads_.clear();
    readCallbacks_.clear();

    // Taken at once: a flush from a read-back callback below is not the frame's end.
    const bool ending = std::exchange(endingFrame_, false);
    if (gl_->current()) {
        Tracking& t = *tracking_;
        const size_t firstItem = t.damage.current().size();
        const size_t depth = t.spans.size();
        track(commands, quads);
        if (inFrame_ && t.active) {
            if (!ending) {
                // Drawn before the frame's end is known: this frame is drawn whole.
                t.flushedEarly = true;
            } else {
                const bool partial = !t.fullNext && !t.touchedOutside && !t.flushedEarly &&
                                     t.damage.diff(t.mapping, t.boxes, t.drawnOverFrom, t.over);
                t.decided = partial;
                if (partial) {
                    lastFramePartial_ = true;
                    lastDamage_.clear();
                    lastDamagedPixels_ = 0.0;
                    // What was redrawn: the damage, and where items drawn over it all land.
                    t.redrawn.assign(t.boxes.begin(), t.boxes.end());
                    if (!t.over.empty()) {
                        t.redrawn.insert(t.redrawn.end(), t.over.begin(), t.over.end());
                        render::mergeDamage(t.redrawn, t.redrawn.size(), 0);
                    }
                    for (const render::PixelBox& box : t.redrawn) {
                        lastDamage_.push_back({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
                        lastDamagedPixels_ += static_cast<double>(box.area());
                    }
                    cullToDamage(commands, quads, firstItem, depth);
                }
            }
        }
    }

    std::vector<PendingRead> reads;
    GLState::Flush walk{*this, reads};
    if (!gl_->current()) {
        walk.followUndrawn(commands);
    } else {
        walk.begin(quads);
        for (Command& command : commands) walk.run(command);
        walk.end(commands.size());
    }
    commands.clear();
    quads.clear();
    if (commands.capacity() > spareCommands_.capacity()) spareCommands_ = std::move(commands);
    if (quads.capacity() > spareQuads_.capacity()) spareQuads_ = std::move(quads);
    // Callbacks may queue more work; they run once this batch is done.
    runReadCallbacks(reads, callbacks);
}

}  // namespace engine
