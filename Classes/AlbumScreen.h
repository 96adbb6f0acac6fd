#pragma once

#include <cstdint>
#include <vector>

#include "engine/events/Listener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class FullView;

// The album: the saved looks as a grid of thumbnails, newest first, that scrolls with a drag. A tap on
// a thumbnail opens its look in a new hands view; the cross on a thumbnail deletes it once the dialog
// has been answered yes; the back key or the back button leaves. Reached from the title screen (a scene
// of its own, left for the title) or over a hands view (left for that hands view, as it was).
class AlbumScreen : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    // Shows the album over the hands view, which waits hidden and deaf until the album is left.
    static void openOver(FullView* view);
    static engine::RefPtr<AlbumScreen> create(FullView* over = nullptr);

    // A finger that moves this far (design units) drags the grid instead of tapping.
    static constexpr float kDragThreshold = 12.0f;
    // Thumbnails read from their files per frame, at most.
    static constexpr int kThumbnailsPerFrame = 3;

    struct Item {
        int64_t id = 0;
        engine::Sprite* frame = nullptr;
        engine::Sprite* thumbnail = nullptr;
        engine::Sprite* deleteButton = nullptr;
        bool loaded = false;
    };
    const std::vector<Item>& items() const { return items_; }
    float getScroll() const { return scroll_; }
    float getMostScroll() const;
    // The design point where item k's middle shows now.
    engine::Vec2 itemCentre(size_t k) const;
    bool isDialogShown() const;

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);
    void onKeyReleased(int keyCode);

    engine::Menu* dialogYesMenu = nullptr;
    engine::ImageMenuItem* dialogYesItem = nullptr;
    engine::ImageMenuItem* dialogNoItem = nullptr;

  protected:
    ~AlbumScreen() override = default;
    bool init() override;

  private:
    void buildGrid();
    void placeItems();
    void scrollTo(float scroll);
    void loadVisibleThumbnails();
    void tapAt(const engine::Vec2& point);
    void askToDelete(size_t k);
    void answerDialog(engine::MenuItem* sender);
    void setDialogShown(bool shown);
    void openLook(int64_t id);
    void watchAlbum();
    void leave();

    FullView* over_ = nullptr;
    engine::Node* grid_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
    engine::Label* emptyLine_ = nullptr;
    std::vector<engine::Menu*> dialogMenus_;
    engine::Label* dialogLabel_ = nullptr;
    std::vector<Item> items_;
    int64_t deleting_ = 0;
    float scroll_ = 0.0f;
    // The touch in progress: where it began, the scroll then, and whether it has become a drag.
    int touchId_ = -1;
    // A look's hands view is built and shows in the next frame; meanwhile the album takes no input.
    bool opening_ = false;
    engine::Vec2 touchStart_;
    float scrollAtStart_ = 0.0f;
    bool dragging_ = false;
};
