#include "engine/Texture.h"

#include <GLES2/gl2.h>

#include <atomic>

#include "engine/Log.h"
#include "render/GLContext.h"

namespace engine {
namespace {

constexpr const char* kTag = "texture";
constexpr int kPlaceholderSize = 64;

// Pictures may be made and dropped off the main thread (saves), so the count is atomic.
std::atomic<size_t> gLiveTextures{0};

}  // namespace

RefPtr<Texture> Texture::createWithPixels(std::vector<uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOGE(kTag, "createWithPixels: %zu bytes do not make a %dx%d RGBA picture", rgba.size(), width,
                    height);
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    texture->pixels_ = std::move(rgba);
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

RefPtr<Texture> Texture::createPlaceholder() {
    std::vector<uint8_t> magenta(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
    for (size_t i = 0; i < magenta.size(); i += 4) {
        magenta[i] = 255;
        magenta[i + 1] = 0;
        magenta[i + 2] = 255;
        magenta[i + 3] = 255;
    }
    RefPtr<Texture> texture = createWithPixels(std::move(magenta), kPlaceholderSize, kPlaceholderSize);
    texture->placeholder_ = true;
    return texture;
}

int Texture::getMaxPictureSide() {
    // Asked once per context: the answer cannot change while the context lives.
    thread_local render::ContextId askedContext = render::kNoContext;
    thread_local int glMaximum = 0;
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return kPictureSideCap;
    if (context != askedContext) {
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        askedContext = context;
        glMaximum = value;
    }
    return glMaximum > 0 && glMaximum < kPictureSideCap ? glMaximum : kPictureSideCap;
}

bool Texture::ownsGLObjects() const {
    return glContext_ != render::kNoContext && glContext_ == render::currentContext();
}

unsigned Texture::getName() {
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return 0;
    if (glName_ != 0 && glContext_ == context) return glName_;
    // Names from another context mean nothing here; that context cleans up after itself.
    glName_ = 0;
    framebuffer_ = 0;
    glContext_ = context;

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (pixels_.empty()) {
        // A render texture starts fully transparent.
        const std::vector<uint8_t> zeros(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels_.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        ENGINE_LOGE(kTag, "uploading a %dx%d texture failed (GL error 0x%x)", width_, height_, error);
    }
    return glName_;
}

unsigned Texture::getFramebuffer() {
    const unsigned name = getName();
    if (name == 0) return 0;
    if (framebuffer_ != 0) return framebuffer_;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGE(kTag, "render texture %dx%d: framebuffer incomplete (0x%x)", width_, height_, status);
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    return framebuffer_;
}

Texture::Texture() {
    gLiveTextures.fetch_add(1, std::memory_order_relaxed);
}

size_t Texture::getLiveCount() {
    return gLiveTextures.load(std::memory_order_relaxed);
}

Texture::~Texture() {
    gLiveTextures.fetch_sub(1, std::memory_order_relaxed);
    if (!ownsGLObjects()) return;
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (glName_ != 0) glDeleteTextures(1, &glName_);
}

}  // namespace engine
