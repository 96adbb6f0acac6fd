#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

// Something a menu can choose. The callback gets the item itself, so one callback can serve several
// items and tell them apart by tag (the game numbers its items as a category base plus an index).
// Anchor (0.5, 0.5); colour and opacity cascade to the item's children.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem* sender)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);

    // Runs the callback, only while enabled. The item is kept alive while its callback runs.
    virtual void activate();
    // The finger is over the item / has left it.
    virtual void select();
    virtual void unselect();
    bool isSelected() const { return selected_; }

    // A disabled item is skipped by its menu's lookup and does nothing when activated.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  protected:
    MenuItem();
    bool initWithCallback(Callback callback);

  private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item shown by one picture normally and another while selected. Its content size is the normal
// picture's. The pictures are nodes of their own (usually sprites) held below any other children.
class ImageMenuItem : public MenuItem {
  public:
    // Pictures by name through the texture cache.
    static RefPtr<ImageMenuItem> create(const std::string& normalPicture, const std::string& selectedPicture,
                                        Callback callback = nullptr);
    // Null without a normal image (logged); a null selected image leaves the normal one showing.
    static RefPtr<ImageMenuItem> fromImages(RefPtr<Node> normalImage, RefPtr<Node> selectedImage,
                                            Callback callback = nullptr);

    void setNormalImage(RefPtr<Node> image);
    void setNormalImage(const std::string& pictureName);
    Node* getNormalImage() const { return normalImage_; }
    void setSelectedImage(RefPtr<Node> image);
    void setSelectedImage(const std::string& pictureName);
    Node* getSelectedImage() const { return selectedImage_; }

    void select() override;
    void unselect() override;

  protected:
    ImageMenuItem() = default;
    bool initWithImages(RefPtr<Node> normalImage, RefPtr<Node> selectedImage, Callback callback);

  private:
    // Swaps the child in slot for image; returns what the slot now holds.
    Node* replaceImage(Node* current, RefPtr<Node> image);
    void showCurrentImage();

    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
};

}  // namespace engine
