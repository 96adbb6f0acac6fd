/*
 * Keeps a framebuffer with a colour texture, and depth and stencil buffers on request, for views
 * that draw offscreen. A view creates it in a current context, binds it to draw, and then either
 * presents it, which draws the texture onto another framebuffer, or reads it back as an image.
 * Both can tint the redrawn rectangles without changing the frame itself. The buffers are replaced
 * on every create and resize, while the shader programs last until destroy or forget. Each
 * replacement takes a new generation number, which shows that the old contents are gone.
 */
#include "view/OffscreenFrame.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/Log.h"
#include "render/GLProgram.h"
#include "render/GLTexture.h"
#include "render/Png.h"

namespace engine::render {
namespace {

constexpr const char* kTag = "view";

// Across every frame of the process, so that a frame made anew never repeats an earlier one's number.
std::atomic<uint64_t> gNextGeneration{1};

// Maps clip positions from -1..1 to texture coordinates 0..1, so the corner (-1, 1) reads the
// texture at (0, 1).
constexpr const char* kCopyVertexShader = R"(
attribute vec2 a_position;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_position * 0.5 + 0.5;
}
)";

constexpr const char* kTintVertexShader = R"(
attribute vec2 a_position;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kTintFragmentShader = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

// What redrawn pixels are tinted with: magenta over a quarter (premultiplied, over the copy).
constexpr float kTint[4] = {0.25f, 0.0f, 0.25f, 0.25f};

}  // namespace

// Can be called on a frame already in use, whose buffers are freed first. On success the new frame
// is left bound, with a full viewport, and cleared to opaque black; on failure no buffers remain.
bool OffscreenFrame::create(int width, int height, const View::ContextAttrs& attrs, std::string& error) {
    destroyBuffers();
    generation_ = gNextGeneration.fetch_add(1, std::memory_order_relaxed);
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);

    color_ = createTexture(width, height, nullptr, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);

    attrs_ = attrs;
    // Checked with colour alone first, so a failure here is told apart from one caused by depth or
    // stencil.
    if (GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer incomplete (status 0x" + std::to_string(status) + ")";
        destroyBuffers();
        return false;
    }
    // The wish outlives the buffers: once depth and stencil have been asked for, every later
    // create attaches them again.
    if (depthStencilWanted_ && !attachDepthStencil(error)) {
        destroyBuffers();
        return false;
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Adds depth and stencil buffers to the existing frame, as far as the context attributes ask for
// them. Repeated calls return early once a buffer exists. The caller's framebuffer binding is put
// back at the end.
bool OffscreenFrame::attachDepthStencil(std::string& error) {
    if (!framebuffer_) {
        error = "no frame to attach depth and stencil to";
        return false;
    }
    // Recorded only once a frame exists, so a request made without one leaves no trace.
    depthStencilWanted_ = true;
    if (depthStencil_ || stencil_) return true;
    const bool wantDepth = attrs_.depthBits > 0;
    const bool wantStencil = attrs_.stencilBits > 0;
    // With neither depth nor stencil bits requested, success means there was nothing to attach.
    if (!wantDepth && !wantStencil) return true;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // One packed buffer serves both attachment points, even if only one was asked for, and the
    // recorded bits are then 24 and 8 whatever the attributes say.
    if (hasGLExtension("GL_OES_packed_depth_stencil")) {
        glGenRenderbuffers(1, &depthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        depthBits_ = 24;
        stencilBits_ = 8;
    } else {
        if (wantDepth) {
            // More than 16 bits are used only where the extension allows: a request for 24 gives
            // 24 with it and 16 without, and a request for 16 always gives 16.
            const bool deep = attrs_.depthBits > 16 && hasGLExtension("GL_OES_depth24");
            glGenRenderbuffers(1, &depthStencil_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
            glRenderbufferStorage(GL_RENDERBUFFER, deep ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16,
                                  width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
            depthBits_ = deep ? 24 : 16;
        }
        if (wantStencil) {
            glGenRenderbuffers(1, &stencil_);
            glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
            stencilBits_ = 8;
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && stencil_ != 0) {
        // Separate stencil buffers are often refused; keep depth alone then.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &stencil_);
        stencil_ = 0;
        stencilBits_ = 0;
        // Asked again without the stencil buffer. If the frame is complete now, the call succeeds
        // with stencilBits_ at 0, so success does not promise a stencil.
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    // New renderbuffer storage has undefined contents, so it is cleared before anything is tested
    // against it.
    if (status == GL_FRAMEBUFFER_COMPLETE) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer with depth and stencil incomplete (status 0x" + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Builds a second frame and takes over its buffers if that works. The picture is not carried over:
// the new frame starts black under a new generation number.
bool OffscreenFrame::resize(View& view, const char* kind, const std::string& viewName, int width,
                            int height) {
    std::string error;
    // The old frame stays in use until the new one is whole.
    OffscreenFrame resized;
    // Passed on before create, which then attaches depth and stencil if this frame was asked to
    // have them.
    resized.depthStencilWanted_ = depthStencilWanted_;
    if (!resized.create(width, height, attrs_, error)) {
        ENGINE_LOGE(kTag, "%s \"%s\": cannot resize to %dx%d: %s", kind, viewName.c_str(), width, height,
                    error.c_str());
        // The failed attempt bound its own framebuffer, so this frame has to be bound again before
        // drawing goes on.
        bind();
        return false;
    }
    // The old buffers are freed first, so the swaps leave resized holding only zeros. The programs
    // are not swapped, as they do not depend on the size and stay usable.
    destroyBuffers();
    std::swap(framebuffer_, resized.framebuffer_);
    std::swap(color_, resized.color_);
    std::swap(depthStencil_, resized.depthStencil_);
    std::swap(stencil_, resized.stencil_);
    std::swap(depthBits_, resized.depthBits_);
    std::swap(stencilBits_, resized.stencilBits_);
    width_ = resized.width_;
    height_ = resized.height_;
    generation_ = resized.generation_;
    bind();
    // Must be the base version: the view's own setFrameSize calls resize, and the two would call
    // each other without end.
    view.View::setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return true;
}

bool OffscreenFrame::useDepthStencil(const char* kind, const std::string& viewName) {
    std::string error;
    if (attachDepthStencil(error)) return true;
    ENGINE_LOGE(kTag, "%s \"%s\": %s", kind, viewName.c_str(), error.c_str());
    return false;
}

// Needs the context that owns the objects to be current, since it deletes them there.
void OffscreenFrame::destroy() {
    destroyBuffers();
    releasePrograms();
}

void OffscreenFrame::releasePrograms() {
    if (copyProgram_) glDeleteProgram(copyProgram_);
    if (tintProgram_) glDeleteProgram(tintProgram_);
    copyProgram_ = tintProgram_ = 0;
    tintColor_ = -1;
    // Lets the next present build the programs again, in whichever context is current by then.
    programsTried_ = false;
}

// Zeroing the names makes a second call harmless. Width and height are kept, so a view can still
// ask for the size when it renews its context.
void OffscreenFrame::destroyBuffers() {
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    if (color_) glDeleteTextures(1, &color_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    depthStencil_ = stencil_ = color_ = framebuffer_ = 0;
    depthBits_ = stencilBits_ = 0;
}

// For a context that is already gone: drops every name without a single GL call, since deleting
// could hit objects of another context that have the same names. The contents are lost, hence the
// new generation number.
void OffscreenFrame::forget() {
    depthStencil_ = stencil_ = color_ = framebuffer_ = 0;
    depthBits_ = stencilBits_ = 0;
    copyProgram_ = tintProgram_ = 0;
    tintColor_ = -1;
    programsTried_ = false;
    generation_ = gNextGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Draws the frame's texture over the given rectangle of another framebuffer, scaling it if the
// sizes differ, then tints the damage rectangles on top. Once drawing has started it ends with
// this frame bound again, but the colour mask, scissor and blend settings are not restored.
bool OffscreenFrame::present(GLuint framebuffer, int x, int y, int width, int height, bool clearAround,
                             const std::vector<PixelRect>& damage, std::string& error) {
    if (!framebuffer_) {
        error = "no frame to show";
        return false;
    }
    // The build is tried once, not on every frame. After a failure, later calls stop at the check
    // below with a shorter message.
    if (!programsTried_) {
        programsTried_ = true;
        copyProgram_ =
            buildProgram(kCopyVertexShader, kTextureOnlyFragmentShader, {{0, "a_position"}}, error);
        if (!copyProgram_) {
            error = "the frame's copy program does not build: " + error;
            return false;
        }
    }
    if (!copyProgram_) {
        error = "the frame's copy program does not build";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        error =
            "the framebuffer to show the frame on is incomplete (status 0x" + std::to_string(status) + ")";
        bind();
        return false;
    }
    // Settings left over from drawing the scene would mask, crop or blend the copy.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    if (clearAround) {
        // The whole framebuffer: a clear knows no viewport.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(x, y, width, height);
    glUseProgram(copyProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    // With a buffer bound, the vertex pointers below would be taken as offsets into it instead of
    // addresses in memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!damage.empty()) {
        // Built only when there is damage to show. If it fails, the copy is still shown, just
        // without the tint.
        if (!tintProgram_) {
            std::string tintError;
            tintProgram_ =
                buildProgram(kTintVertexShader, kTintFragmentShader, {{0, "a_position"}}, tintError);
            if (tintProgram_) tintColor_ = glGetUniformLocation(tintProgram_, "u_color");
        }
        if (tintProgram_) {
            // Over the copy only: the frame itself keeps what was drawn, for the next frame to draw over.
            glUseProgram(tintProgram_);
            glUniform4fv(tintColor_, 1, kTint);
            glEnable(GL_BLEND);
            // Suits a premultiplied colour: the tint is added to three quarters of what is there,
            // so a white pixel keeps red and blue at 1 and its green falls to 0.75.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            std::vector<GLfloat> quads;
            quads.reserve(damage.size() * 12);
            // Turns a frame pixel into a clip coordinate: at width 200, pixel 0 gives -1, 50 gives
            // -0.5 and 200 gives 1. It divides by the frame's size, not the target's, so the tint
            // scales together with the copy.
            const auto ndc = [](int v, int size) {
                return 2.0f * static_cast<float>(v) / static_cast<float>(size) - 1.0f;
            };
            for (const PixelRect& r : damage) {
                const float l = ndc(r.x, width_), b = ndc(r.y, height_);
                const float rt = ndc(r.x + r.width, width_), t = ndc(r.y + r.height, height_);
                // Two triangles for each rectangle, as separate rectangles cannot share one strip:
                // six vertices of two floats, which is the 12 reserved above.
                const GLfloat two[12] = {l, b, rt, b, l, t, l, t, rt, b, rt, t};
                quads.insert(quads.end(), two, two + 12);
            }
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quads.data());
            // GL reads the vertices from quads during this call, so the vector must still be alive
            // and unchanged here.
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 2));
            glDisable(GL_BLEND);
        }
    }
    glDisableVertexAttribArray(0);
    // Later drawing then goes into the frame again and not onto the framebuffer just shown.
    bind();
    return true;
}

// Sets the viewport along with the framebuffer, because present and other frames leave their own
// behind.
void OffscreenFrame::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

// Returns the frame as an opaque RGBA image with the top row first, or an empty image if there is
// no frame. The frame stays bound afterwards.
Image OffscreenFrame::read(const std::vector<PixelRect>& damage) const {
    if (!framebuffer_) return {};
    bind();
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // Rows have to be packed without gaps: an alignment of 8 left set elsewhere would pad rows of
    // odd width and write past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // glReadPixels delivers the bottom row first.
    flipRows(rows, width_, height_);
    // The frame as shown: a screen ignores alpha, and the colours are already composited.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    // The tint present draws, on the copy: each channel a quarter of the way to magenta.
    for (const PixelRect& r : damage) {
        // Rectangles reaching outside the frame are cut to it: x = -5 with width 10 covers columns
        // 0 to 4, and one wholly outside covers nothing.
        const int x0 = std::clamp(r.x, 0, width_), x1 = std::clamp(r.x + r.width, 0, width_);
        const int y0 = std::clamp(r.y, 0, height_), y1 = std::clamp(r.y + r.height, 0, height_);
        for (int y = y0; y < y1; ++y) {
            // Rows are top first now; the rectangle counts from the bottom.
            uint8_t* row = &rows[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) * 4];
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The same mix as the blending in present: a channel value of 200 becomes 214
                    // in red and blue and 150 in green. Where rectangles overlap, the tint is
                    // applied twice, as it is there.
                    const float v = row[x * 4 + c] / 255.0f * (1.0f - kTint[3]) + kTint[c];
                    row[x * 4 + c] = static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
                }
            }
        }
    }
    return Image{std::move(rows), width_, height_};
}

}  // namespace engine::render
