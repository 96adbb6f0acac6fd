#pragma once

#include <cstdint>
#include <vector>

#include "HandsViewLayout.h"
#include "engine/events/Listener.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class MainPlayarea;
class MenuPanel;
struct Look;

// The hands view: one hand at a time over a background, with its nails, shines, rings, bracelet,
// tattoo and ready-made overlay, the side buttons, the skin-colour panel, the decoration panels, the
// settings menu and the confirmation dialog. It owns the nail editor, parked off screen until a nail
// is opened.
//
// Per-finger and per-item arrays are indexed from 1; index 0 is never used.
class FullView : public engine::Layer {
  public:
    static constexpr int kFingerSlots = 100;
    static constexpr int kThumbSlots = 50;
    static constexpr int kSmallSlots = 10;
    // Where the editor waits from the build (the layout table's point, as the engine takes it).
    static constexpr float kParkedEditorX = static_cast<float>(glimmora::layout::kEditorParked.x);
    static constexpr float kParkedEditorY = static_cast<float>(glimmora::layout::kEditorParked.y);

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<FullView> create();
    // A hands view showing the album's look `id` as it was saved; null (and an error line) when its
    // row cannot be read as a look.
    static engine::RefPtr<engine::Scene> createSceneWithLook(int64_t id);

    void Open_MessageBox();
    void Open_Nail_Hint();
    void Close_Nail_Hint();
    void Open_Ring_Hint();
    void Close_Ring_Hint();
    void Open_Left_Hand();
    void Open_Right_Hand();
    void setTouchOn();
    void setTouchOff();

    // Decoration panels.
    void Create_Panel_View();
    void touchMethod_MainButton(engine::MenuItem* sender);
    void touchMethod_BgButton(engine::MenuItem* sender);
    void touchMethod_NailButton(engine::MenuItem* sender);
    void touchMethod_RingButton(engine::MenuItem* sender);
    void touchMethod_BreceletButton(engine::MenuItem* sender);
    void touchMethod_TattooButton(engine::MenuItem* sender);
    void touchMethod_PatternButton(engine::MenuItem* sender);
    void Change_Nail_Type(int shape);

    // Confirmation dialog.
    void Create_Alert_View();
    void Open_Alert_View(int kind, int value);
    void Alert_View_Touch_Method(engine::MenuItem* sender);

    // Settings menu.
    void Setting_Touch_Method(engine::MenuItem* sender);

    // The album: saving the look on show, going to the album.
    void touchMethod_SaveLookButton();
    void touchMethod_AlbumButton();
    // Both hands as they stand, with every picture the look needs (`pictures`, by Look::pictures).
    Look takeLook(std::vector<engine::RefPtr<engine::Texture>>& pictures);
    // Puts a look on this freshly built view; `pictures` by Look::pictures.
    void showLook(const Look& look, const std::vector<engine::RefPtr<engine::Texture>>& pictures);

    // The editor counts as open exactly while it sits at x = 0.
    bool isEditorOpen() const;

    // One hand's members, so that code for either hand is written once.
    struct HandMembers {
        engine::Sprite*& hand;
        engine::Sprite** nails;
        engine::Sprite** shines;
        engine::Sprite** rings;
        engine::Sprite*& readyMade;
        engine::Sprite*& bracelet;
        engine::Sprite*& tattoo;
    };
    HandMembers handMembers(bool left);

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(int keyCode);

    engine::Vec2 touchPoint;
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* backgroundSprite = nullptr;
    MainPlayarea* editorLayer = nullptr;

    engine::Sprite* leftHandSprite = nullptr;
    engine::Sprite* leftNailSprites[kFingerSlots] = {};
    // Each may hold one child with tag 1: the picture of the nail's gems.
    engine::Sprite* leftShineSprites[kFingerSlots] = {};
    engine::Sprite* rightHandSprite = nullptr;
    engine::Sprite* rightNailSprites[kFingerSlots] = {};
    engine::Sprite* rightShineSprites[kFingerSlots] = {};

    // Visible: the hand carries a ready-made design. Opacity 255 or 0: the hand is on screen or not.
    engine::Sprite* leftReadyMadeSprite = nullptr;
    engine::Sprite* rightReadyMadeSprite = nullptr;
    // Bracelets and tattoos stay visible and follow their hand through opacity alone.
    engine::Sprite* leftBraceletSprite = nullptr;
    engine::Sprite* rightBraceletSprite = nullptr;
    engine::Sprite* leftTattooSprite = nullptr;
    engine::Sprite* rightTattooSprite = nullptr;
    // Each ring's tag holds the number of the ring it shows.
    engine::Sprite* leftRingSprites[kFingerSlots] = {};
    engine::Sprite* rightRingSprites[kFingerSlots] = {};

    // Decoration panels.
    engine::Sprite* mainBar = nullptr;
    engine::Sprite* shareFrame = nullptr;
    engine::Sprite* subPanel = nullptr;
    engine::ImageMenuItem* categoryButtons[kSmallSlots] = {};
    MenuPanel* categoryMenu = nullptr;
    engine::ImageMenuItem* backgroundThumbs[kThumbSlots] = {};
    MenuPanel* backgroundStrip = nullptr;
    engine::ImageMenuItem* nailShapeThumbs[kThumbSlots] = {};
    MenuPanel* nailShapeStrip = nullptr;
    engine::ImageMenuItem* ringThumbs[kThumbSlots] = {};
    MenuPanel* ringStrip = nullptr;
    engine::ImageMenuItem* braceletThumbs[kThumbSlots] = {};
    MenuPanel* braceletStrip = nullptr;
    engine::ImageMenuItem* tattooThumbs[kThumbSlots] = {};
    MenuPanel* tattooStrip = nullptr;
    engine::ImageMenuItem* readyDesignThumbs[kThumbSlots] = {};
    MenuPanel* readyDesignStrip = nullptr;
    int openCategoryTag = 0;

    engine::Sprite* handSwitchButton = nullptr;
    engine::Sprite* applyButton = nullptr;
    // Opacity 254 marks the skin-colour panel as open, 255 as closed.
    engine::Sprite* handColourButton = nullptr;

    // The confirmation dialog: each item alone in its own menu, which is what is shown and enabled.
    engine::ImageMenuItem* dialogBackgroundItem = nullptr;
    engine::ImageMenuItem* dialogPopupItem = nullptr;
    engine::ImageMenuItem* dialogYesItem = nullptr;
    engine::ImageMenuItem* dialogNoItem = nullptr;
    engine::Menu* dialogBackgroundMenu = nullptr;
    engine::Menu* dialogPopupMenu = nullptr;
    engine::Menu* dialogYesMenu = nullptr;
    engine::Menu* dialogNoMenu = nullptr;
    engine::Label* dialogLabel = nullptr;
    int dialogKind = 0;
    int dialogValue = 0;

    int selectedRingNumber = 0;
    engine::Sprite* skinColourPanel = nullptr;
    engine::Sprite* skinSwatches[kSmallSlots] = {};
    engine::Sprite* nailHints[kSmallSlots] = {};
    engine::Sprite* ringHints[kSmallSlots] = {};

    engine::ImageMenuItem* settingsButton = nullptr;
    engine::ImageMenuItem* homeButton = nullptr;
    engine::ImageMenuItem* shareButton = nullptr;
    engine::ImageMenuItem* soundButton = nullptr;
    engine::ImageMenuItem* musicButton = nullptr;
    engine::Menu* settingsMenu = nullptr;
    bool isSettingsOpen = false;

    engine::Sprite* saveLookButton = nullptr;
    engine::Sprite* albumButton = nullptr;

    // The question (apply to all, to both hands, give up the stickers) waits for its answer.
    bool isDialogShown() const;

  protected:
    ~FullView() override = default;
    bool init() override;

  private:
    void buildEditor();
    // The editor is built for the nail in this frame and shows in the next, and an edited nail's
    // pictures are made in one frame and the hands view shows in the next: no one frame both does that
    // work and draws a screen whole. Meanwhile neither the view nor the editor takes input.
    void openEditor();
    void openNailInEditor(bool leftHand, int finger);
    void closeEditor();
    void closeEditorNextFrame();
    bool editorSwitching = false;
    void zoomOut();
    void paintNail(bool leftHand, int finger, const engine::RefPtr<engine::Texture>& design,
                   const engine::RefPtr<engine::Texture>& gems);
    engine::Sprite* replaceNail(engine::Sprite* old, engine::RefPtr<engine::Sprite> nail);
    engine::Sprite* replaceShine(engine::Sprite* old, const engine::Sprite* nail, int shape);
    void placeRing(engine::Sprite* ring);
    void showHandsViewButtons(bool leftHand);
    void showEditorButtons(bool leftHand);
    void setSkinPanelShown(bool shown);
    void closeSkinPanel();
    std::vector<MenuPanel*> thumbnailStrips() const;
    std::vector<engine::Menu*> dialogMenus() const;
    void setDialogShown(bool shown);
    void giveUpReadyMade(int finger);
    void applyToBothHands();
    void applyToAllNails();
    std::vector<engine::ImageMenuItem*> foldingSettingsButtons() const;
    void foldSettings();
    void stripForSnapshot(bool strip);
    void shareSnapshot();
    void buildHand(bool left);
    void buildDecorations();
    void buildRings();
    void buildSideButtons();
    void buildHints();
    void buildSettingsMenu();
    void placeHints(bool left);
    void showHand(bool left);
    // What the shared picture and the album's thumbnail leave out is hidden while `draw` runs.
    void drawWithoutControls(engine::RenderTexture* picture);
    void buildAlbumButtons();
    void showAlbumButtons(bool shown);
    bool takeAlbumTouch(const engine::Vec2& point);
    void watchAlbum();
};
