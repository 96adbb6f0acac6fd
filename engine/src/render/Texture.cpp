/*
 * Holds pictures and render targets, puts them into GL when first needed and again after the
 * context changes. upload() is where the sources meet: a region defers to its page, a name still
 * valid is returned at once, and otherwise the texels come from a kept copy, the pixels in memory
 * or the asset, while a blank render target may reuse a spare. Around a context loss,
 * keepRenderTargets() has to run while the old context is current and restoreRenderTargets() once
 * the new one is. A render target that is let go of passes its GL objects to the spares. One mutex
 * guards the list of live targets, another the spares and the requests for them.
 */
#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/AssetSource.h"
#include "render/GLContext.h"
#include "render/GLTexture.h"
#include "render/PictureFile.h"

namespace engine {
namespace {

constexpr const char* kTag = "texture";
constexpr int kPlaceholderSize = 64;

// Pictures may be made and dropped off the main thread (saves), so the count is atomic.
std::atomic<size_t> gLiveTextures{0};
// Ids only go up, so a new texture does not share one with a freed texture, even if it lands at
// the same address.
std::atomic<uint64_t> gNextTextureId{1};

// Premultiplied: a texel is fully transparent exactly when its alpha is 0.
void scanAlpha(const std::vector<uint8_t>& rgba, int width, int height, bool& opaque, Rect& content,
               bool& empty) {
    opaque = true;
    // The box starts inside out, so the first visible texel sets all four sides, and maxX still at
    // -1 means there was none. Visible texels in columns 2 to 5 give minX 2, maxX 5 and a width of
    // 5 - 2 + 1 = 4.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[x * 4 + 3];
            if (a != 255) opaque = false;
            if (a == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    empty = maxX < 0;
    content = empty ? Rect()
                    : Rect(static_cast<float>(minX), static_cast<float>(minY),
                           static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1));
}

// Render textures come and go by the dozen (captures, cut-outs); their GL storage is kept for the next
// one of the same size, which saves the driver allocating and the kernel zeroing fresh pages.
struct SpareTarget {
    // GL names mean something only in the context that made them, so each spare remembers its own.
    render::ContextId context;
    int width;
    int height;
    GLuint texture;
    GLuint framebuffer;
};
// At most four window-sized ones, or more smaller ones.
constexpr size_t kMaxSpareBytes = size_t{16} << 20;
// Guards the spares, the wanted list and the count of fresh targets. It is not recursive, so
// nothing that holds it may release a render target, whose destructor can lock it.
std::mutex gSpareMutex;
std::vector<SpareTarget> gSpareTargets;
// Sizes that had to be made afresh lately, to have spares of ready for the next time.
struct WantedSpare {
    render::ContextId context;
    int width;
    int height;
    // Passed over once: a frame that asks for spares is not also the one that makes them.
    bool waited = false;
};
// Requests beyond this are dropped, so the list stays short when many sizes come by.
constexpr size_t kMaxWantedSpares = 8;
std::vector<WantedSpare> gWantedSpares;
// Goes up each time upload() finds no spare for a blank render target; it is not reset when the
// spares are dropped.
size_t gFreshRenderTargets = 0;

// Four bytes a texel: a 1024x1024 target counts as 4 MiB, so four of them just fill kMaxSpareBytes
// and all stay.
size_t spareBytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// With the lock held: the oldest spares go until the rest fit.
void trimSpares() {
    // New spares join at the back and the front goes first. A spare larger than the whole limit
    // therefore pushes out all the others and then goes itself.
    size_t bytes = 0;
    for (const SpareTarget& s : gSpareTargets) bytes += spareBytes(s.width, s.height);
    while (bytes > kMaxSpareBytes && !gSpareTargets.empty()) {
        const SpareTarget& oldest = gSpareTargets.front();
        bytes -= spareBytes(oldest.width, oldest.height);
        // A spare of another context is only forgotten, because deleting its names here could hit
        // objects of the current context that have the same numbers.
        if (oldest.context == render::currentContext()) {
            glDeleteFramebuffers(1, &oldest.framebuffer);
            glDeleteTextures(1, &oldest.texture);
        }
        // Comes last, as erasing ends the life of what the reference oldest points to.
        gSpareTargets.erase(gSpareTargets.begin());
    }
}

// Hands over a spare of exactly this size and takes it off the list, so the caller now owns both
// names. The texture still shows what its last owner drew and has to be cleared before use.
bool takeSpareTarget(render::ContextId context, int width, int height, GLuint& texture, GLuint& framebuffer) {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    // Spares of a context that is gone went with it.
    gSpareTargets.erase(std::remove_if(gSpareTargets.begin(), gSpareTargets.end(),
                                       [&](const SpareTarget& s) { return s.context != context; }),
                        gSpareTargets.end());
    for (auto it = gSpareTargets.begin(); it != gSpareTargets.end(); ++it) {
        if (it->width == width && it->height == height) {
            texture = it->texture;
            framebuffer = it->framebuffer;
            gSpareTargets.erase(it);
            return true;
        }
    }
    return false;
}

void keepSpareTarget(const SpareTarget& spare) {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    gSpareTargets.push_back(spare);
    trimSpares();
}

// Called when a target had to be made afresh. The count goes up even if the wanted list is full
// and the size is not noted.
void wantSpare(render::ContextId context, int width, int height) {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    ++gFreshRenderTargets;
    if (gWantedSpares.size() < kMaxWantedSpares) gWantedSpares.push_back({context, width, height});
}

// Clears a render texture's framebuffer to transparent, leaving the GL state as it was.
void clearToTransparent(GLuint framebuffer) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLfloat color[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // glClear obeys the scissor test and the colour mask. Left as they were, they could keep parts
    // of the old picture or some of its channels.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(color[0], color[1], color[2], color[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Every live render target, so that their pictures can be kept across a context loss. Render
// targets are made and dropped on the main thread; the lock is for the odd one let go elsewhere.
std::mutex gTargetsMutex;
// Plain pointers that hold no reference, so being listed does not keep a target alive.
// createRenderTarget() adds each one and the destructor takes it out.
std::vector<Texture*> gRenderTargets;

}  // namespace

// Makes no GL call, so a target can be created with no context current; its storage waits for
// upload() or getFramebuffer().
RefPtr<Texture> Texture::createRenderTarget(int width, int height) {
    RefPtr<Texture> texture(new Texture());
    texture->width_ = width;
    texture->height_ = height;
    texture->renderTarget_ = true;
    std::lock_guard<std::mutex> lock(gTargetsMutex);
    gRenderTargets.push_back(texture.get());
    return texture;
}

// Reads the drawn part of each target back into kept_, from where upload() restores it in the next
// context. The old context must still be current, and without one the result is empty.
Texture::KeptPictures Texture::keepRenderTargets() {
    KeptPictures kept;
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return kept;
    std::lock_guard<std::mutex> lock(gTargetsMutex);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (Texture* target : gRenderTargets) {
        // Targets that live in another context or were never uploaded have nothing to read here. A
        // copy one of them already holds in kept_ stays untouched.
        if (target->glContext_ != context || target->glName_ == 0 || target->framebuffer_ == 0) continue;
        // Only what was drawn since the last clear to transparent: the rest comes back transparent.
        if (target->contentEmpty_) continue;
        const Rect& area = target->content_;
        // The area is rounded outwards and cut to the target: content from 10.3 to 20.6 reads
        // columns 10 up to 21, so 11 of them. Using x0 and y0 as lower bounds for the far edges
        // keeps the width and height from going negative.
        const int x0 = std::clamp(static_cast<int>(std::floor(area.getMinX())), 0, target->width_);
        const int y0 = std::clamp(static_cast<int>(std::floor(area.getMinY())), 0, target->height_);
        const int x1 = std::clamp(static_cast<int>(std::ceil(area.getMaxX())), x0, target->width_);
        const int y1 = std::clamp(static_cast<int>(std::ceil(area.getMaxY())), y0, target->height_);
        if (x1 == x0 || y1 == y0) continue;
        // Remembered with the texels, since upload() has to put them back at the same place over a
        // transparent texture.
        target->keptX_ = x0;
        target->keptY_ = y0;
        target->keptWidth_ = x1 - x0;
        target->keptHeight_ = y1 - y0;
        target->kept_.resize(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, target->kept_.data());
        ++kept.count;
        kept.bytes += target->kept_.size();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return kept;
}

// To be called once the new context is current. Targets with a kept copy are uploaded at once.
// Those that had a picture in another context but no copy are counted as lost.
Texture::KeptPictures Texture::restoreRenderTargets(size_t& lost) {
    KeptPictures restored;
    lost = 0;
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return restored;
    std::lock_guard<std::mutex> lock(gTargetsMutex);
    for (Texture* target : gRenderTargets) {
        // upload() runs here with gTargetsMutex held, so its branch for kept copies must not
        // create or release a render target, which would lock it again.
        if (!target->kept_.empty()) {
            // Added up before upload(), which empties kept_.
            restored.bytes += target->kept_.size();
            ++restored.count;
            target->upload();  // takes the kept copy
        } else if (target->glContext_ != render::kNoContext && target->glContext_ != context &&
                   !target->contentEmpty_) {
            ++lost;
            // The next upload() starts this target transparent, so its recorded content has to say
            // the same.
            target->noteClearedTo(true);
        }
    }
    return restored;
}

void Texture::dropKeptRenderTargets() {
    std::lock_guard<std::mutex> lock(gTargetsMutex);
    // Only copies of what lives in GL: a picture never uploaded yet has its only copy there.
    for (Texture* target : gRenderTargets) {
        // Swapping with an empty vector gives the memory back, which clear() need not do. glName_
        // stays non-zero after a context loss, so calling this before restoreRenderTargets() would
        // throw away the copies still to be restored.
        if (target->glName_ != 0) std::vector<uint8_t>().swap(target->kept_);
    }
}

// Makes at most one spare a call and returns whether to call again. With two requests waiting, the
// first call only marks both and returns true, the second makes one and returns true, the third
// makes the other and returns false.
bool Texture::makeSpareRenderTargetAhead() {
    const render::ContextId context = render::currentContext();
    WantedSpare wanted{};
    {
        // Held only for this block: releasing the finished spare further down runs the destructor,
        // which locks the same mutex in keepSpareTarget().
        std::lock_guard<std::mutex> lock(gSpareMutex);
        if (gWantedSpares.empty()) return false;
        const bool due = gWantedSpares.front().waited;
        for (WantedSpare& w : gWantedSpares) w.waited = true;
        if (!due) return true;
        wanted = gWantedSpares.front();
        gWantedSpares.erase(gWantedSpares.begin());
        // A request from another context is dropped without making anything.
        if (wanted.context != context || context == render::kNoContext) return !gWantedSpares.empty();
    }
    // Made as a render texture makes its own, then let go of into the spares.
    RefPtr<Texture> spare = createRenderTarget(wanted.width, wanted.height);
    // upload() is not used, as it would take a spare of this size that is already there, or else
    // count another fresh target and ask for one more. The context is therefore set by hand;
    // without it the destructor would not see the GL objects as its own.
    spare->glContext_ = context;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    spare->glName_ = render::createTexture(wanted.width, wanted.height, nullptr, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // If the framebuffer is refused, the destructor deletes the texture instead of keeping it, so
    // the spares hold only complete pairs.
    if (spare->makeFramebuffer()) clearToTransparent(spare->framebuffer_);
    spare = nullptr;  // its GL objects join the spares
    return isSpareRenderTargetWanted();
}

void Texture::wantSpareRenderTargets(int width, int height, size_t count) {
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext || width <= 0 || height <= 0) return;
    std::lock_guard<std::mutex> lock(gSpareMutex);
    // Spares at hand and requests already waiting both count towards the total: for a count of 3,
    // with one spare and one request, a single request is added. Calling this again with the same
    // values adds nothing.
    size_t have = 0;
    for (const SpareTarget& s : gSpareTargets)
        have += s.context == context && s.width == width && s.height == height;
    for (const WantedSpare& w : gWantedSpares)
        have += w.context == context && w.width == width && w.height == height;
    for (; have < count && gWantedSpares.size() < kMaxWantedSpares; ++have)
        gWantedSpares.push_back({context, width, height});
}

bool Texture::isSpareRenderTargetWanted() {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    return !gWantedSpares.empty();
}

size_t Texture::getFreshRenderTargetCount() {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    return gFreshRenderTargets;
}

// Also forgets the waiting requests. Only spares of the current context are deleted through GL,
// but the list is emptied in any case.
void Texture::dropSpareRenderTargets() {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    gWantedSpares.clear();
    for (const SpareTarget& spare : gSpareTargets) {
        if (spare.context != render::currentContext()) continue;
        glDeleteFramebuffers(1, &spare.framebuffer);
        glDeleteTextures(1, &spare.texture);
    }
    gSpareTargets.clear();
}

// Expects tightly packed RGBA rows with premultiplied alpha, and refuses any other byte count: a
// 2x3 picture needs exactly 24 bytes.
RefPtr<Texture> Texture::fromPixels(std::vector<uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOGE(kTag, "fromPixels: %zu bytes do not make a %dx%d RGBA picture", rgba.size(), width,
                    height);
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture());
    // Has to come before the move, after which rgba no longer holds the pixels.
    scanAlpha(rgba, width, height, texture->opaque_, texture->content_, texture->contentEmpty_);
    texture->pixels_ = std::move(rgba);
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

// Builds a target that looks like one waiting to come back from a lost context: the texels go into
// kept_, and the first upload() places them over transparent. No context is needed here.
RefPtr<Texture> Texture::renderTargetWithTexels(int width, int height, int x, int y, int areaWidth,
                                                int areaHeight, std::vector<uint8_t> texels,
                                                const Rect& drawn) {
    // Comparing x with width - areaWidth avoids the overflow that x + areaWidth could have. The
    // bounds of drawn must be finite because keepRenderTargets() later turns them into ints, which
    // is undefined for infinities and NaN.
    const bool fits = width > 0 && height > 0 && areaWidth > 0 && areaHeight > 0 && x >= 0 && y >= 0 &&
                      x <= width - areaWidth && y <= height - areaHeight && std::isfinite(drawn.getMinX()) &&
                      std::isfinite(drawn.getMinY()) && std::isfinite(drawn.getMaxX()) &&
                      std::isfinite(drawn.getMaxY()) && drawn.size.width > 0 && drawn.size.height > 0 &&
                      texels.size() == static_cast<size_t>(areaWidth) * static_cast<size_t>(areaHeight) * 4;
    if (!fits) {
        ENGINE_LOGE(kTag, "renderTargetWithTexels: %zu bytes at (%d, %d) in %dx%d do not fit a %dx%d picture",
                    texels.size(), x, y, areaWidth, areaHeight, width, height);
        return nullptr;
    }
    RefPtr<Texture> texture = createRenderTarget(width, height);
    texture->kept_ = std::move(texels);
    texture->keptX_ = x;
    texture->keptY_ = y;
    texture->keptWidth_ = areaWidth;
    texture->keptHeight_ = areaHeight;
    texture->content_ = drawn;
    texture->contentEmpty_ = false;
    return texture;
}

RefPtr<Texture> Texture::fromAsset(std::vector<uint8_t> rgba, int width, int height,
                                   std::shared_ptr<const AssetSource> source, const std::string& name) {
    RefPtr<Texture> texture = fromPixels(std::move(rgba), width, height);
    // With a source, upload() can free the pixels once GL has them and read the file again later.
    // Without one, they stay in memory for the texture's whole life.
    if (texture && source) {
        texture->assetName_ = name;
        texture->source_ = std::move(source);
    }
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
    RefPtr<Texture> texture = fromPixels(std::move(magenta), kPlaceholderSize, kPlaceholderSize);
    texture->placeholder_ = true;
    return texture;
}

RefPtr<Texture> Texture::regionOf(RefPtr<Texture> page, int x, int y, int width, int height) {
    // The page's pixels must still be in memory, so regions of a page that came from an asset have
    // to be cut before its first upload. A region cannot serve as a page itself, which keeps
    // upload() to one step of deferring.
    if (!page || page->page_ || page->isRenderTarget() || page->pixels_.empty() || x < 0 || y < 0 ||
        width <= 0 || height <= 0 || width > page->width_ - x || height > page->height_ - y) {
        ENGINE_LOGE(kTag, "regionOf: %dx%d at (%d, %d) is not a rectangle of the page's pixels", width,
                    height, x, y);
        return nullptr;
    }
    // A copy for scanAlpha() alone, freed on return: the region keeps a reference to its page and
    // draws from the page's GL texture. Row by row, a region at (10, 2) of a page 256 wide starts
    // at byte (2 * 256 + 10) * 4 = 2088.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int row = 0; row < height; ++row) {
        const auto from = page->pixels_.begin() +
                          static_cast<std::ptrdiff_t>(
                              ((static_cast<size_t>(y + row) * static_cast<size_t>(page->width_)) + x) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(width) * 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * width * 4));
    }
    RefPtr<Texture> region(new Texture());
    scanAlpha(rgba, width, height, region->opaque_, region->content_, region->contentEmpty_);
    region->width_ = width;
    region->height_ = height;
    region->pageX_ = x;
    region->pageY_ = y;
    region->page_ = std::move(page);
    return region;
}

int Texture::getMaxPictureSide() {
    // Asked once per context: the answer cannot change while the context lives.
    thread_local render::ContextId askedContext = render::kNoContext;
    // Kept per thread, as a GL context is current for one thread at a time.
    thread_local int glMaximum = 0;
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return kPictureSideCap;
    if (context != askedContext) {
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        askedContext = context;
        glMaximum = value;
    }
    // The smaller of the driver's limit and the cap. A driver that answers 0 leaves the cap in
    // force, as does having no context.
    return glMaximum > 0 && glMaximum < kPictureSideCap ? glMaximum : kPictureSideCap;
}

void Texture::noteDrawnInto(const Rect& texels) {
    const Rect whole(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    // Written as a negated test so that NaN bounds, which fail every comparison, are turned away
    // too. On a target 100 wide, an area that starts at x = 100 misses it and changes nothing.
    if (!(texels.getMaxX() > 0 && texels.getMinX() < whole.getMaxX() && texels.getMaxY() > 0 &&
          texels.getMinY() < whole.getMaxY()))
        return;
    // The area is not cut to the target, so content_ can reach past its edges; keepRenderTargets()
    // does the cutting. An empty content is replaced instead of united, or the corner (0, 0) of
    // its empty rectangle would join in.
    content_ = contentEmpty_ ? texels : content_.united(texels);
    contentEmpty_ = false;
}

// After a clear to anything but transparent, the whole target counts as content and will be read
// back whole.
void Texture::noteClearedTo(bool transparent) {
    contentEmpty_ = transparent;
    content_ = transparent ? Rect() : Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
}

// False for regions, which never get a context of their own, and for textures whose context is
// gone or not current.
bool Texture::ownsGLObjects() const {
    return glContext_ != render::kNoContext && glContext_ == render::currentContext();
}

// Returns the GL name to draw from, doing the work only the first time in each context, or 0 when
// no context is current.
unsigned Texture::upload() {
    if (page_) return page_->upload();
    const render::ContextId context = render::currentContext();
    if (context == render::kNoContext) return 0;
    if (glName_ != 0 && glContext_ == context) return glName_;
    // Names from another context mean nothing here; that context cleans up after itself.
    glName_ = 0;
    framebuffer_ = 0;
    glContext_ = context;
    // Each way on from here gives the texture linear filtering, so this matches the new GL state.
    sampledNearest_ = false;

    // Checked before the spares, which would give a blank target and leave the kept picture
    // unused.
    if (isRenderTarget() && !kept_.empty()) {
        // Its picture from the context that went, read back before it did, over transparent.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glName_ = render::createTexture(width_, height_, nullptr, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        if (makeFramebuffer()) {
            // The new storage has undefined texels, and the kept rectangle may cover only part of
            // it, so the rest is cleared first.
            clearToTransparent(framebuffer_);
            glBindTexture(GL_TEXTURE_2D, glName_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, keptX_, keptY_, keptWidth_, keptHeight_, GL_RGBA,
                            GL_UNSIGNED_BYTE, kept_.data());
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        } else {
            noteClearedTo(true);
        }
        // From here on GL has the only copy, so another context loss needs another
        // keepRenderTargets() before it.
        std::vector<uint8_t>().swap(kept_);
        return glName_;
    }
    // A spare comes with its last owner's filter and picture, so the filter is set back to linear
    // and the picture cleared. Its framebuffer comes with it and need not be made.
    if (isRenderTarget() && takeSpareTarget(context, width_, height_, glName_, framebuffer_)) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, glName_);
        render::setTextureFilter(GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        clearToTransparent(framebuffer_);
        return glName_;
    }
    if (isRenderTarget()) wantSpare(context, width_, height_);

    if (pixels_.empty() && source_) {
        // Uploaded before in another context: the asset has the pixels.
        std::string error;
        int width = 0;
        int height = 0;
        // A picture of another size is refused as well, since width_, height_, the scanned content
        // and the offsets of regions all describe the old one.
        if (!render::readPicture(*source_, assetName_, pixels_, width, height, error) || width != width_ ||
            height != height_) {
            ENGINE_LOGE(kTag, "cannot read picture %s again from the %s (%s); showing magenta",
                        assetName_.c_str(), source_->describe().c_str(),
                        error.empty() ? "its size changed" : error.c_str());
            // All bytes go to 255, then every second byte of each four (1, 5, 9 and so on) to 0,
            // which leaves opaque magenta of the expected size.
            pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
            for (size_t i = 1; i < pixels_.size(); i += 4) pixels_[i] = 0;
        }
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // With null pixels the storage is made but its texels are undefined, hence the clearing in the
    // next branch.
    glName_ = render::createTexture(width_, height_, pixels_.empty() ? nullptr : pixels_.data(), GL_LINEAR);
    if (pixels_.empty()) {
        // A render texture starts fully transparent: cleared through its framebuffer, made here, or
        // where the driver refuses one, from uploaded zeros.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        if (makeFramebuffer()) {
            clearToTransparent(framebuffer_);
        } else {
            const std::vector<uint8_t> zeros(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4,
                                             0);
            glBindTexture(GL_TEXTURE_2D, glName_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
        }
    } else {
        // The GL copy is the one drawn; a file's picture can be read again if this context goes.
        if (source_) std::vector<uint8_t>().swap(pixels_);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // An error is only logged: glName_ stays set, and later calls return it without trying again.
    // glGetError() can also report an error left by an earlier GL call.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        ENGINE_LOGE(kTag, "uploading a %dx%d texture failed (GL error 0x%x)", width_, height_, error);
    }
    return glName_;
}

unsigned Texture::getFramebuffer() {
    const unsigned name = upload();
    if (name == 0) return 0;
    // upload() has normally made the framebuffer of a render target already. Where it was refused,
    // each call here tries again, and 0 tells the caller there is nothing to draw into.
    if (framebuffer_ != 0 || !makeFramebuffer()) return framebuffer_;
    clearToTransparent(framebuffer_);
    return framebuffer_;
}

// Needs glName_ to be set. Restores the caller's framebuffer binding, and on failure resets
// framebuffer_ to 0 but keeps the texture, which can still be drawn from.
bool Texture::makeFramebuffer() {
    const GLuint name = glName_;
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
    return framebuffer_ != 0;
}

// Relaxed order is enough for both counters, as no other data is published through them.
Texture::Texture() : uniqueId_(gNextTextureId.fetch_add(1, std::memory_order_relaxed)) {
    gLiveTextures.fetch_add(1, std::memory_order_relaxed);
}

size_t Texture::getLiveCount() {
    return gLiveTextures.load(std::memory_order_relaxed);
}

Texture::~Texture() {
    gLiveTextures.fetch_sub(1, std::memory_order_relaxed);
    if (renderTarget_) {
        // Taken off the list under the lock, so that keepRenderTargets() and
        // restoreRenderTargets() do not come across a target that is being destroyed.
        std::lock_guard<std::mutex> lock(gTargetsMutex);
        gRenderTargets.erase(std::find(gRenderTargets.begin(), gRenderTargets.end(), this));
    }
    // Elsewhere the names are left alone, since in another context they could belong to other
    // objects.
    if (!ownsGLObjects()) return;
    // The pair goes to the spares as it is, picture included; whoever takes it does the clearing.
    // Without a framebuffer the texture is deleted like any other.
    if (isRenderTarget() && glName_ != 0 && framebuffer_ != 0) {
        keepSpareTarget({glContext_, width_, height_, glName_, framebuffer_});
        return;
    }
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (glName_ != 0) glDeleteTextures(1, &glName_);
}

}  // namespace engine
