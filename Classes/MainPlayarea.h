#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "EditHistory.h"
#include "FingerTaps.h"
#include "LayoutTypes.h"
#include "engine/events/Listener.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class MenuPanel;

// The saved design of one nail; the print lists run in parallel, and so do the clipart lists. A design
// copied to the other hand is its mirror image: the flags say which pictures show flipped horizontally.
struct DesignRecord {
    int patternNumber = 0;
    bool colourFlipped = false;
    bool patternFlipped = false;
    std::vector<std::string> printNames;
    std::vector<engine::Vec2> printPositions;
    std::vector<engine::Rgb> printColours;
    std::vector<bool> printFlipped;
    std::vector<std::string> clipartNames;
    std::vector<engine::Vec2> clipartPositions;
    std::vector<float> clipartRotations;
    std::vector<float> clipartScales;
    std::vector<bool> clipartFlipped;

    void clearLists();
};

// The nail editor: one nail of one hand enlarged over the background, with the finger under it, the
// tool bar and its panels, and the design records of all ten nails. The hands view owns one and
// parks it off screen while no nail is open.
//
// Item arrays are indexed from 1 (index 0 is never used).
class MainPlayarea : public engine::Layer {
  public:
    static constexpr int kItemSlots = 15;
    static constexpr int kPrintColourSlots = 50;
    static constexpr int kFirstPrintTag = 300;
    static constexpr int kFirstClipartTag = 2000;
    // Tool modes.
    static constexpr int kNoTool = 0;
    static constexpr int kSimpleBrush = 1;
    static constexpr int kOpacityBrush = 2;
    static constexpr int kGlitterBrush = 3;
    static constexpr int kPrintTool = 4;
    static constexpr int kClipartMode = 555;
    // Brush scale of brush size item i (1 to 6).
    static constexpr float kBrushScales[7] = {0.0f, 0.32f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainPlayarea> create();

    void setTouchOn();
    void setTouchOff();
    void Nail_Edited();

    // Loading, switching and reset.
    void change_Nail();
    void resetAll();
    void RemoveDataLeftHand();
    void RemoveDataRightHand();

    // Tool bar and panels.
    void Create_Panel_View();
    void touchMethod_MainButton(engine::MenuItem* sender);
    void touchMethod_NailPolish1Button(engine::MenuItem* sender);
    void touchMethod_NailPolish2Button(engine::MenuItem* sender);
    void touchMethod_NailPolish3Button(engine::MenuItem* sender);
    void touchMethod_PrintButton(engine::MenuItem* sender);
    void touchMethod_PatternButton(engine::MenuItem* sender);
    void touchMethod_Diamond1Button(engine::MenuItem* sender);
    void touchMethod_Diamond2Button(engine::MenuItem* sender);
    void touchMethod_PolymerButton(engine::MenuItem* sender);
    void touchMethod_PaintButtonMenu(engine::MenuItem* sender);

    void ClipartsOperationMethod();

    // Design capture. Pictures are upside down, as render textures are.
    engine::RefPtr<engine::Texture> Take_Photo_Nail();
    engine::RefPtr<engine::Texture> Take_Photo_Diamond();
    void Take_Photo_Color();
    engine::RefPtr<engine::Sprite> maskedSpriteWithSprite(engine::Sprite* texture, engine::Sprite* mask,
                                                          float offsetX, float offsetY, bool flag);
    void ShareHide();
    void ShareShow();

    // Copying designs.
    void ApplyToAll();
    void ApplyToBoth();

    // Undo and redo on the open nail; false when there is nothing to undo or redo.
    bool undo();
    bool redo();
    // The steps of nail f of hand h (1 left, 0 right), kept while the game runs.
    EditHistory& history(int hand, int finger) { return histories[hand][finger]; }
    // Forgets the steps of the hand's five nails: their designs were replaced.
    void clearHistories(int hand);
    // As the open nail is left: keeps what the editor holds, for its steps to apply to when it opens again.
    void keepForHistory();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);
    void onKeyReleased(int keyCode);

    // The record of hand h (1 left, 0 right) and finger f (1 to 5).
    DesignRecord& record(int hand, int finger) { return records[hand][finger]; }
    // Colour and design pictures: row 0 is the left hand, row 1 the right.
    engine::RefPtr<engine::Texture>& colourPicture(bool leftHand, int finger) {
        return colourPictures[leftHand ? 0 : 1][finger];
    }
    engine::RefPtr<engine::Texture>& designPicture(bool leftHand, int finger) {
        return designPictures[leftHand ? 0 : 1][finger];
    }

    // ---- working state of the tools
    engine::Vec2 touchPoint;
    engine::Vec2 lastDabPoint;  // never reset
    int toolMode = 0;
    int selectedItem = 0;
    int printShape = 0;
    float brushScale = 0.0f;
    int openCategory = 0;
    int nextPrintTag = 0;
    int nextClipartTag = 0;
    // Per touch in progress, by touch id: the clipart it took, which follows that finger alone.
    struct TouchState {
        int draggedClipartTag = 0;  // 0 none
        bool moved = false;
        PieceLook pieceBefore;  // the dragged clipart as the touch found it
        bool painted = false;
    };
    std::map<int, TouchState> touches;
    static constexpr int kNoTouch = -1;
    int clipartOperationTouch = kNoTouch;  // the touch holding a clipart button
    PieceLook clipartOperationBefore;      // the clipart it acts on, as the button found it
    // The clipart a touch in progress took; 0 none.
    int draggedClipartTag(int touchId) const;
    int selectedClipartTag = 0;
    int clipartOperation = 0;  // held clipart button: 1 rotate left, 2 grow, 4 shrink, 5 rotate right
    float clipartMaxScale = 0.0f;
    float clipartMinScale = 0.0f;
    engine::Rgb printColours[kPrintColourSlots] = {};

    // ---- working nodes of the nail
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* nailStencil = nullptr;
    engine::Sprite* nailSprite = nullptr;
    engine::RenderTexture* paintCanvas = nullptr;
    engine::Sprite* patternSprite = nullptr;
    engine::Sprite* fingerSprite = nullptr;
    engine::Sprite* shineSprite = nullptr;
    engine::ParticleSystem* glitterParticles = nullptr;

    // ---- tool nodes
    engine::Sprite* subPanel = nullptr;
    engine::Sprite* toolBar = nullptr;
    engine::Sprite* sharePanel = nullptr;
    engine::ImageMenuItem* mainButtons[kItemSlots] = {};
    MenuPanel* mainMenu = nullptr;
    engine::ImageMenuItem* polish1Items[kItemSlots] = {};
    MenuPanel* polishPanel1 = nullptr;
    engine::ImageMenuItem* polish2Items[kItemSlots] = {};
    MenuPanel* polishPanel2 = nullptr;
    engine::ImageMenuItem* polish3Items[kItemSlots] = {};
    MenuPanel* polishPanel3 = nullptr;
    engine::ImageMenuItem* printShapeItems[kItemSlots] = {};
    engine::Menu* printShapeMenu = nullptr;
    engine::ImageMenuItem* printColourItems[kItemSlots] = {};
    MenuPanel* printColourPanel = nullptr;
    engine::ImageMenuItem* patternItems[kItemSlots] = {};
    MenuPanel* patternPanel = nullptr;
    engine::ImageMenuItem* diamondItems[kItemSlots] = {};
    MenuPanel* diamondPanel = nullptr;
    engine::ImageMenuItem* diamond2Items[kItemSlots] = {};
    MenuPanel* diamond2Panel = nullptr;
    engine::ImageMenuItem* polymerItems[kItemSlots] = {};
    MenuPanel* polymerPanel = nullptr;
    engine::Sprite* brushPanel = nullptr;
    engine::ImageMenuItem* brushSizeItems[kItemSlots] = {};
    engine::Menu* brushSizeMenu = nullptr;
    engine::Sprite* clipartPanel = nullptr;
    engine::Sprite* clipartButtons[kItemSlots] = {};
    engine::Sprite* clipartPreview = nullptr;
    // Dimmed while there is nothing to undo or redo.
    engine::Sprite* undoButton = nullptr;
    engine::Sprite* redoButton = nullptr;

    // ---- design records, [hand][finger]: hand 1 left, 0 right; fingers 1 to 5
    DesignRecord records[2][6];
    // [0 left, 1 right][finger]; shown only while the nail's "NailCreate" flag is true.
    engine::RefPtr<engine::Texture> colourPictures[2][6];
    engine::RefPtr<engine::Texture> designPictures[2][6];

    EditHistory histories[2][6];
    FingerTaps fingerTaps;

    engine::TouchListener* touchListener = nullptr;
    // Put back on the hand and still on show until the next frame: it takes no more edits, as if parked.
    bool leaving = false;
    // The render texture of the capture in progress; null otherwise.
    engine::RenderTexture* captureCanvas = nullptr;
    // What a capture moves its nodes by to put the nail's corner on a whole pixel.
    engine::Vec2 captureShift;

  protected:
    MainPlayarea() = default;
    ~MainPlayarea() override;
    bool init() override;

  private:
    void buildBrushPanel();
    void buildClipartPanel();
    // The eight category panels in their fixed order.
    std::vector<engine::Menu*> categoryMenus() const;
    static void hideMenu(engine::Menu* menu);
    // Drops the game-wide reference to this editor's mask node.
    void releaseMask();
    void choosePolish(engine::MenuItem* sender, int mode, int tagBase);
    void addClipart(const std::string& picture, const std::array<glimmora::layout::Vec2, 5>& spots);
    bool isParked() const;
    // Any mode but none, the brushes and the print tool lets a finger pick and drag cliparts.
    bool isDraggingMode() const { return toolMode < kNoTool || toolMode > kPrintTool; }
    void moveBrushColumn(const engine::Vec2& to, double seconds);
    void moveClipartColumn(const engine::Vec2& panelTo, double seconds, bool stopFirst);
    void showClipartPanel();
    void hideClipartPanel();
    engine::RefPtr<engine::Sprite> makeDab() const;
    bool dabAt(engine::Sprite* dab, const engine::Vec2& p);
    // True when it drew a dab.
    bool paintStroke(const engine::Vec2& from, const engine::Vec2& to);
    void paintTap(const engine::Vec2& at);
    // keepSteps false: the touch was part of a tap of several fingers, whose strokes and moves count for
    // nothing.
    void finishTouch(int touchId, bool keepSteps = true);
    void stopClipartOperation();
    // Taken by a touch in progress, so no other finger takes it.
    bool isHeld(int clipartTag) const;
    // The visible piece tagged from firstTag up to endTag under the point, drawn on top of the others
    // there, that no touch holds; null if none.
    engine::Node* topPieceAt(const engine::Vec2& point, int firstTag, int endTag) const;
    // Appends the visible prints and cliparts, in tag order, with their names from the registry.
    void recordVisibleDesign(DesignRecord& into, bool logNames) const;
    void removeWorkingNodes();
    void prepareCaptures();
    engine::RefPtr<engine::RenderTexture> beginCapture();
    // Draws a node into the capture in progress, moved by the capture's shift.
    void drawIntoCapture(engine::Node* node);
    engine::RefPtr<engine::Texture> cutCaptureToNail();
    // The nail sprite with the cut layers over it, in a picture of theirs.
    engine::RefPtr<engine::Texture> putNailUnder(engine::Sprite* layers);
    void addSavedPrints(const DesignRecord& saved);
    void addSavedCliparts(const DesignRecord& saved);
    void removeDataOf(int hand);

    // ---- history (MainPlayareaHistory.cpp)
    void buildHistoryButtons();
    void updateHistoryButtons();
    // The open nail's steps; null while no nail of a hand is open.
    EditHistory* openHistory();
    // The canvas pixels the nail covers, which are all that can show.
    struct PixelBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };
    PixelBox nailPixels() const;
    std::vector<uint8_t> readCanvas(const PixelBox& box);
    // Writes the pixels (bottom row first) over the box, as they are: no blending.
    void writeCanvas(const PixelBox& box, std::vector<uint8_t> rgba);
    // A brush stroke in progress: the box its dabs touched. The nail's pixels before it wait in a copy
    // on the GPU, read back only where the stroke went once it ends, so painting never waits for them.
    struct PaintInProgress {
        bool open = false;
        PixelBox nail;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool touched = false;
    };
    PaintInProgress paintInProgress;
    engine::RefPtr<engine::RenderTexture> paintBefore;
    // Copies the canvas's box into the render texture at its lower left corner, as it lies.
    void copyCanvasTo(engine::RenderTexture* target, const PixelBox& box);
    void beginPaintStep();
    void notePainted(const engine::Rect& box);
    void closePaintStep();
    // Puts back what the strokes in progress painted, keeping no step.
    void dropPaintStep();
    PieceLook lookOf(int tag) const;
    // How a piece just added looked before: not there.
    PieceLook absentLook(int tag) const;
    void applyLook(const PieceLook& look);
    void recordPieces(const PieceLook& before, const PieceLook& after);
    void recordPattern(int before, bool flippedBefore);
    void showPattern(int number, bool flipped);
    void applyStep(EditStep& step, bool undoing);
    // Ends what touches in progress hold, as steps, before an undo or redo.
    void settleTouches();
    bool resumeFromHistory();
    void onFingerTap(int fingers);
};
