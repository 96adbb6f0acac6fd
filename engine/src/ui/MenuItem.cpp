/*
 * Implements a selectable item that runs a callback, and a variant that shows one of two pictures
 * depending on its selected flag. The base item only keeps the flag and the callback; select and
 * unselect change the flag, activate makes the call. The picture variant keeps its images as
 * children, and its image setters and selection changes all end in showCurrentImage, which picks
 * the visible one. The normal image is mandatory and sets the item's size; the selected image is
 * optional.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
constexpr const char* kTag = "menu item";
// Pictures sit below whatever the game adds to an item (a brush-size dot, say).
constexpr int kImageZOrder = -1;
}  // namespace

// ---- MenuItem

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    if (!item->initWithCallback(std::move(callback))) return nullptr;
    return item;
}

MenuItem::MenuItem() {
    setDrawing(Drawing::Nothing);
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // A disabled item, or one without a callback, does nothing. The enabled flag counts at this
    // moment, so an item disabled during the touch is not activated.
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole scene) and may replace itself.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::select() {
    selected_ = true;
}

void MenuItem::unselect() {
    selected_ = false;
}

// ---- ImageMenuItem

RefPtr<ImageMenuItem> ImageMenuItem::create(const std::string& normalPicture,
                                            const std::string& selectedPicture, Callback callback) {
    return fromImages(Sprite::create(normalPicture), Sprite::create(selectedPicture), std::move(callback));
}

RefPtr<ImageMenuItem> ImageMenuItem::fromImages(RefPtr<Node> normalImage, RefPtr<Node> selectedImage,
                                                Callback callback) {
    RefPtr<ImageMenuItem> item(new ImageMenuItem());
    if (!item->initWithImages(std::move(normalImage), std::move(selectedImage), std::move(callback)))
        return nullptr;
    return item;
}

bool ImageMenuItem::initWithImages(RefPtr<Node> normalImage, RefPtr<Node> selectedImage, Callback callback) {
    if (!normalImage) {
        ENGINE_LOGE(kTag, "an image menu item needs a normal image");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    // The normal image goes first, because setSelectedImage compares against it: the same node
    // passed for both ends up as the normal image alone.
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    return true;
}

// Puts an image into a slot and returns what the slot then holds. An image owned by another node
// is refused and the current one stays; a null image empties the slot.
Node* ImageMenuItem::replaceImage(Node* current, RefPtr<Node> image) {
    if (current == image.get()) return current;
    if (image && image->getParent() && image->getParent() != this) {
        ENGINE_LOGE(kTag, "image already belongs to another node; ignored");
        return current;
    }
    if (current) removeChild(current, true);
    if (!image) return nullptr;
    // With its anchor and position at the lower left corner, the image fills the item's content
    // box exactly when the sizes match.
    image->setAnchorPoint(Vec2(0.0f, 0.0f));
    image->setPosition(0.0f, 0.0f);
    // An image that is already a child, such as one moved over from the other slot, must not be
    // added twice.
    if (!image->getParent()) addChild(image, kImageZOrder);
    return image;
}

void ImageMenuItem::setNormalImage(RefPtr<Node> image) {
    if (!image) {
        ENGINE_LOGE(kTag, "setNormalImage: null image ignored");
        return;
    }
    // One node cannot fill both slots: it would be shown and hidden at once.
    if (image.get() == selectedImage_) selectedImage_ = nullptr;
    normalImage_ = replaceImage(normalImage_, image);
    // The content size is what Menu tests touches against, so the normal image alone decides the
    // touch area. The slot can still be null here if the first image was refused.
    if (normalImage_) setContentSize(normalImage_->getContentSize());
    showCurrentImage();
}

void ImageMenuItem::setNormalImage(const std::string& pictureName) {
    setNormalImage(Sprite::create(pictureName));
}

void ImageMenuItem::setSelectedImage(RefPtr<Node> image) {
    // The node already serving as the normal image stays there; the selected slot is emptied
    // instead, and the item looks the same in both states.
    if (image && image.get() == normalImage_) image = nullptr;
    selectedImage_ = replaceImage(selectedImage_, image);
    showCurrentImage();
}

void ImageMenuItem::setSelectedImage(const std::string& pictureName) {
    setSelectedImage(Sprite::create(pictureName));
}

void ImageMenuItem::select() {
    MenuItem::select();
    showCurrentImage();
}

void ImageMenuItem::unselect() {
    MenuItem::unselect();
    showCurrentImage();
}

// Keeps exactly one picture visible when both slots are filled. Without a selected image the
// normal one stays visible even while the item is selected.
void ImageMenuItem::showCurrentImage() {
    const bool showSelected = isSelected() && selectedImage_;
    if (normalImage_) normalImage_->setVisible(!showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
}

}  // namespace engine
