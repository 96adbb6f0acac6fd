/*
 * Draws nodes into an off-screen texture and shows the result through a child sprite. begin()
 * makes the texture the renderer's target, drawNode() visits nodes into it and end() pops it, with
 * begun_ guarding the pairing. The renderer is looked up through the current SceneHost on each
 * use, so with no host the drawing calls do nothing. Reading back goes through the renderer's
 * callback: a save hands the pixels to the shared PictureSaver, while readPixels() and
 * readTexels() flush and return them directly.
 */
#include "engine/scene/RenderTexture.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneHost.h"
#include "render/PictureSaver.h"
#include "render/Png.h"

namespace engine {
namespace {

constexpr const char* kTag = "render texture";

}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    RefPtr<RenderTexture> texture(new RenderTexture());
    if (!texture->initWithSize(width, height)) return nullptr;
    return texture;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE(kTag, "create: %dx%d is not a positive size", width, height);
        return false;
    }
    texture_ = Texture::createRenderTarget(width, height);
    sprite_ = Sprite::fromTexture(texture_.get());
    // Sprite::draw puts texture row 0 at the top edge by default; the flip puts it at the bottom
    // edge instead.
    sprite_->setFlippedY(true);
    const Size size = texture_->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The sprite is anchored at its centre, so half the size makes it cover this node exactly: a
    // 200x100 texture puts it at (100, 50).
    sprite_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(sprite_.get());
    return true;
}

RenderTexture::~RenderTexture() = default;

Renderer* RenderTexture::renderer() {
    const SceneHost* host = SceneHost::current();
    return host ? host->getRenderer() : nullptr;
}

void RenderTexture::begin() {
    if (begun_) {
        ENGINE_LOGE(kTag, "begin: already begun; end() it first");
        return;
    }
    // Set even when there is no renderer, so the matching end() passes its check and returns
    // quietly.
    begun_ = true;
    if (Renderer* r = renderer()) r->pushRenderTarget(texture_.get());
}

void RenderTexture::clearAndBegin(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

// Works inside or outside begin()/end(): the texture is pushed only if it is not already the
// target, and then popped again, so the target stack is left as it was. Clearing with (1, 0.5, 0,
// 0.5) stores (0.5, 0.25, 0, 0.5).
void RenderTexture::clear(float r, float g, float b, float a) {
    Renderer* target = renderer();
    if (!target) return;
    const bool current = target->getCurrentRenderTarget() == texture_.get();
    if (!current) target->pushRenderTarget(texture_.get());
    // The texture holds premultiplied colour, like every picture the sprites draw.
    target->clearRenderTarget(RgbaF{r * a, g * a, b * a, a});
    if (!current) target->popRenderTarget();
}

void RenderTexture::end() {
    if (!begun_) {
        ENGINE_LOGE(kTag, "end: not begun");
        return;
    }
    begun_ = false;
    Renderer* r = renderer();
    if (!r) return;
    // popRenderTarget() names no texture, so it is called only when this one is the current
    // target; otherwise it would close someone else's.
    if (r->getCurrentRenderTarget() != texture_.get()) {
        ENGINE_LOGE(kTag, "end: another render texture was begun after this one and is still open");
        return;
    }
    r->popRenderTarget();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!begun_) {
        ENGINE_LOGE(kTag, "drawNode: begin() first");
        return;
    }
    if (Renderer* r = renderer()) node->visit(r, AffineTransform::identity());
}

void RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool withAlpha,
                               SaveCallback callback) {
    (void)format;  // PNG is the only format
    // A name starting with '/' is used as a full path, any other is put under the writable
    // directory. The empty check must come first, as front() needs at least one character.
    const std::string path = !fileName.empty() && fileName.front() == '/'
                                 ? fileName
                                 : Files::getInstance()->getWritableDirectory() + fileName;
    // The completion holds this reference, so the texture outlives the save and the callback gets
    // a valid pointer even if the caller has let go.
    RefPtr<RenderTexture> self(this);
    auto completion = [self, path, callback = std::move(callback)](bool success) {
        if (callback) callback(self.get(), path, success);
    };
    Renderer* r = renderer();
    if (!r) {
        ENGINE_LOGE(kTag, "cannot save picture %s: no GL context to draw it", path.c_str());
        // Without a renderer the callback runs here, before saveToFile() returns.
        completion(false);
        return;
    }
    render::PictureSaver& saver = render::PictureSaver::instance();
    // The save is registered before the read is requested, so the read's callback needs to carry
    // only the id to report pixels or failure.
    const uint64_t id = saver.add(path, withAlpha, std::move(completion));
    r->readRenderTarget(texture_.get(), [id](std::vector<uint8_t> rgba, int width, int height) {
        render::PictureSaver& s = render::PictureSaver::instance();
        if (rgba.empty()) {
            s.fail(id, "the render texture could not be read");
        } else {
            s.encode(id, std::move(rgba), width, height);
        }
    });
}

void RenderTexture::prepareAhead(int width, int height, size_t count) {
    Texture::wantSpareRenderTargets(width, height, count);
}

void RenderTexture::setSaveTiming(SaveTiming timing) {
    // The lag lives in the shared saver, so it applies to every render texture; nullopt selects
    // background saving, which getSaveTiming() reads back the same way.
    render::PictureSaver::instance().setFixedLag(
        timing == SaveTiming::AfterFixedFrames ? std::optional<unsigned>(kSaveLagFrames) : std::nullopt);
}

RenderTexture::SaveTiming RenderTexture::getSaveTiming() {
    return render::PictureSaver::instance().fixedLag() ? SaveTiming::AfterFixedFrames
                                                       : SaveTiming::Background;
}

void RenderTexture::waitForPendingSaves() {
    // Flushing comes first so that requested reads hand their pixels to the saver before runAll()
    // works through the saves.
    if (Renderer* r = renderer()) r->flush();
    render::PictureSaver::instance().runAll();
}

Image RenderTexture::readPixels() {
    Renderer* r = renderer();
    if (!r) return {};
    Image image;
    r->readRenderTarget(texture_.get(), [&](std::vector<uint8_t> rgba, int w, int h) {
        image = Image{std::move(rgba), w, h};
    });
    // The callback writes to a local by reference, so it has to run within this flush, before the
    // function returns.
    r->flush();
    render::flipRows(image.pixels, image.width, image.height);
    unpremultiplyAlpha(image.pixels);
    return image;
}

// Unlike readPixels(), this returns the box as the renderer delivers it: rows are not flipped and
// colour stays premultiplied. With no renderer the result is empty.
std::vector<uint8_t> RenderTexture::readTexels(int x, int y, int width, int height) {
    Renderer* r = renderer();
    if (!r) return {};
    std::vector<uint8_t> texels;
    const Rect box(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height));
    r->readRenderTarget(texture_.get(), box,
                        [&](std::vector<uint8_t> rgba, int, int) { texels = std::move(rgba); });
    r->flush();
    return texels;
}

}  // namespace engine
