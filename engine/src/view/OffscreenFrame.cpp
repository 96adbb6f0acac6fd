#include "view/OffscreenFrame.h"

#include <GLES2/gl2ext.h>

#include "render/GLProgram.h"
#include "render/GLTexture.h"
#include "render/Png.h"

namespace engine::render {

bool OffscreenFrame::create(int width, int height, const View::ContextAttrs& attrs, std::string& error) {
    destroy();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);

    color_ = createTexture(width, height, nullptr, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);

    attrs_ = attrs;
    if (GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer incomplete (status 0x" + std::to_string(status) + ")";
        destroy();
        return false;
    }
    if (depthStencilWanted_ && !attachDepthStencil(error)) {
        destroy();
        return false;
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool OffscreenFrame::attachDepthStencil(std::string& error) {
    if (!framebuffer_) {
        error = "no frame to attach depth and stencil to";
        return false;
    }
    depthStencilWanted_ = true;
    if (depthStencil_ || stencil_) return true;
    const bool wantDepth = attrs_.depthBits > 0;
    const bool wantStencil = attrs_.stencilBits > 0;
    if (!wantDepth && !wantStencil) return true;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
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
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    if (status == GL_FRAMEBUFFER_COMPLETE) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer with depth and stencil incomplete (status 0x" + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void OffscreenFrame::destroy() {
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    if (color_) glDeleteTextures(1, &color_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    depthStencil_ = stencil_ = color_ = framebuffer_ = 0;
    depthBits_ = stencilBits_ = 0;
}

void OffscreenFrame::forget() {
    depthStencil_ = stencil_ = color_ = framebuffer_ = 0;
    depthBits_ = stencilBits_ = 0;
}

void OffscreenFrame::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

Image OffscreenFrame::read() const {
    if (!framebuffer_) return {};
    bind();
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    flipRows(rows, width_, height_);
    // The frame as shown: a screen ignores alpha, and the colours are already composited.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return Image{std::move(rows), width_, height_};
}

}  // namespace engine::render
