/*
 * Helpers shared by the screens: they form the settings store's keys, reset the nail flags, play
 * effects, and build sprites and dialog buttons under a parent node. The keys are number patterns
 * filled in by two small formatters, and the reset goes through the same key makers. Nodes are
 * handed back as plain pointers that own nothing.
 */
#include "GameState.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/SoundEngine.h"
#include "engine/store/SettingsStore.h"

namespace game {
namespace {

// Cuts the text at 63 characters; the longest key made here, "NailEditedd_" with two numbers,
// needs at most 35.
std::string format2(const char* pattern, int a, int b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

std::string nailCreateKey(int hand, int finger) {
    return format2("NailCreate_%d_%d", hand, finger);
}
std::string nailEditedKey(int hand, int finger) {
    return format2("NailEditedd_%d_%d", hand, finger);
}
std::string stampKey(int tag) {
    return numbered("Stamp%d", tag);
}
std::string clipartKey(int tag) {
    return numbered("Clipart%d", tag);
}

std::string numbered(const char* pattern, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

// Two flags for five fingers on two hands: 20 keys, from "NailCreate_0_1" to "NailEditedd_1_5".
void clearStoredNailFlags() {
    auto* store = engine::SettingsStore::getInstance();
    for (int finger = 1; finger <= 5; ++finger) {
        const std::string keys[] = {nailCreateKey(0, finger), nailCreateKey(1, finger),
                                    nailEditedKey(0, finger), nailEditedKey(1, finger)};
        for (const std::string& key : keys) {
            store->setBool(key, false);
            store->flush();
        }
    }
}

void playEffect(const char* name) {
    engine::SoundEngine::getInstance()->playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, const engine::Vec2& at, int z) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    // The local handle ends here, so the returned pointer relies on the parent holding the sprite.
    return sprite.get();
}

void runButtonPulse(engine::Node* button) {
    button->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

engine::Menu* addDialogItem(engine::Node* parent, const char* picture, const engine::Vec2& at, int tag,
                            std::function<void(engine::MenuItem*)> callback, engine::ImageMenuItem** item) {
    auto button = engine::ImageMenuItem::create(picture, picture, std::move(callback));
    if (tag != 0) button->setTag(tag);
    auto holder = engine::Menu::create({button});
    // The holder is placed, not the button, so moving the returned menu moves the button with it.
    holder->setPosition(at);
    parent->addChild(holder, kDialogZ);
    if (item) *item = button.get();
    return holder.get();
}

}  // namespace game
