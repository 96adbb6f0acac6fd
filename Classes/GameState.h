#pragma once

#include <functional>
#include <string>

#include "LayoutTypes.h"
#include "engine/app/Director.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Listener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class NodeMask;

// Game-wide variables, shared by every screen; defined once in GameDelegate.cpp.
extern int Background_No;
extern int Skin_No;
extern int Left_Nail_No;
extern int Right_Nail_No;
extern bool isLeftOrRightHand;  // true: left hand
extern int LastFinger;
extern bool isAnyLeftNailEdited;
extern bool isAnyRightNailEdited;
extern bool isSoundOnOff;
extern bool isMusicOnOff;
extern bool isIphone5;
extern NodeMask* mask;

namespace game {

// Log tag of the game's debug lines.
inline constexpr const char* kLogTag = "glimmora";

// A hand written as a number: 1 for the left hand, 0 for the right.
inline int handIndex(bool leftHand) {
    return leftHand ? 1 : 0;
}

// The game-wide variables of one hand: its nail shape and whether any of its nails was edited.
struct HandVariables {
    int& nailShape;
    bool& anyNailEdited;
};
inline HandVariables handVariables(bool leftHand) {
    if (leftHand) return {Left_Nail_No, isAnyLeftNailEdited};
    return {Right_Nail_No, isAnyRightNailEdited};
}

std::string nailCreateKey(int hand, int finger);  // "NailCreate_%d_%d"
std::string nailEditedKey(int hand, int finger);  // "NailEditedd_%d_%d"
std::string stampKey(int tag);                    // "Stamp%d"
std::string clipartKey(int tag);                  // "Clipart%d"
inline constexpr const char* kAdScaleRatioKey = "AdScaleRatio";

// Picture and sound names with their 1-based numbers, e.g. numbered("Game_Bg_%d.png", 3).
std::string numbered(const char* pattern, int number);

// Stores false under every nail flag of both hands, flushing after each key, in the launch order.
void clearStoredNailFlags();

// An effect played once at pitch 1, pan 0, gain 1 (the sound switch acts through the volume).
void playEffect(const char* name);

// A layout table's point as the engine takes it.
inline engine::Vec2 point(const glimmora::layout::Vec2& p) {
    return engine::Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// A sprite of the picture at a point, added to the parent at the z-order.
engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, const engine::Vec2& at, int z);

// The tapped-button pulse: scale to 0.9 in 0.1 s, back to 1.0 in 0.1 s.
void runButtonPulse(engine::Node* button);

// One item of the confirmation dialog, alone in a menu of its own (the menu is what is positioned,
// shown and enabled), added to the parent at the dialog's z-order. A tag of 0 leaves the item's own.
engine::Menu* addDialogItem(engine::Node* parent, const char* picture, const engine::Vec2& at, int tag,
                            std::function<void(engine::MenuItem*)> callback,
                            engine::ImageMenuItem** item = nullptr);
inline constexpr int kDialogZ = 220;

// A new scene holding one screen made by its static constructor (or empty if that fails).
template <typename Screen>
engine::RefPtr<engine::Scene> sceneWith() {
    auto scene = engine::Scene::create();
    if (auto screen = Screen::create()) scene->addChild(screen);
    return scene;
}

// Whether the touches a listener claims stop there or also reach the listeners below it.
enum class Claim { Swallow, PassOn };

// The one-by-one touch listener of a screen or panel, bound to its began, moved and ended handlers (and
// to its cancelled handler where it has one), at its scene-graph priority.
template <typename Target>
engine::TouchListener* listenToTouches(Target* target, Claim claim = Claim::Swallow) {
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(claim == Claim::Swallow);
    listener->onTouchBegan = [target](engine::Touch* t) { return target->onTouchBegan(t); };
    listener->onTouchMoved = [target](engine::Touch* t) { target->onTouchMoved(t); };
    listener->onTouchEnded = [target](engine::Touch* t) { target->onTouchEnded(t); };
    if constexpr (requires(engine::Touch * t) { target->onTouchCancelled(t); }) {
        listener->onTouchCancelled = [target](engine::Touch* t) { target->onTouchCancelled(t); };
    }
    engine::Director::getInstance()->getDispatcher()->addListener(listener, target);
    return listener.get();  // the dispatcher holds it
}

// The screen's key-released handler, registered with the director's dispatcher.
template <typename Screen>
void listenToKeys(Screen* screen) {
    auto keys = engine::KeyListener::create();
    keys->onKeyReleased = [screen](int code) { screen->onKeyReleased(code); };
    engine::Director::getInstance()->getDispatcher()->addListener(keys, screen);
}

// A view point (pixels, origin top left) in the node's own space, through the design area (so squeezes
// count).
inline engine::Vec2 viewPointIn(const engine::Node* node, const engine::Vec2& viewPoint) {
    return node->worldToNode(engine::Director::getInstance()->viewToDesign(viewPoint));
}

// A touch's view location in the node's own space.
inline engine::Vec2 touchPointIn(const engine::Node* node, const engine::Touch* touch) {
    return viewPointIn(node, touch->getLocationInView());
}

// The node's bounding box, in its parent's space, holds the point; a missing node holds nothing.
inline bool boxContains(const engine::Node* node, const engine::Vec2& point) {
    return node && node->getBoundingBox().contains(point);
}

}  // namespace game
