/*
 * Shows short messages over a screen and turns the album's finished work into log lines, a sound
 * and such messages. reportOutcomes() takes outcomes from the store on the main thread and passes
 * those the player should learn of to show(), which puts up a node that fades itself out. The
 * result of reportOutcomes() tells a caller whether to go on asking.
 */
#include "AlbumToast.h"

#include <cstdint>
#include <vector>

#include "AlbumLayout.h"
#include "AlbumStore.h"
#include "GameState.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

constexpr const char* kAlbumLog = "album";
constexpr int kToastZ = 5000;

}  // namespace

void AlbumToast::show(Node* screen, const std::string& text) {
    if (!screen) return;
    // A toast that has run its course is only hidden, not removed, so this also clears away one
    // that is no longer seen.
    if (Node* old = screen->getChildByTag(kTag)) screen->removeChild(old, true);
    RefPtr<AlbumToast> toast(new AlbumToast());
    toast->setDrawing(Drawing::Nothing);
    toast->setTag(kTag);
    toast->setPosition(game::point(glimmora::layout::kAlbumToast));
    // The toast itself draws nothing; only by cascading do the fades below reach the panel and the
    // label.
    toast->setCascadeOpacityEnabled(true);
    auto panel = Sprite::create("Album_Toast.png");
    toast->addChild(panel);
    auto label =
        Label::create(text, "font64.ttf", 24, Size(), HorizontalAlign::Center, VerticalAlign::Center);
    label->setColor(Rgb{90, 40, 110});
    toast->addChild(label);
    toast->setOpacity(0);
    screen->addChild(toast, kToastZ);
    // 0.15 s in, 1.6 s held and 0.3 s out: gone after about 2.05 s.
    toast->runAction(Sequence::create(
        {FadeIn::create(0.15), Delay::create(kShownSeconds), FadeOut::create(0.3), Hide::create()}));
}

bool AlbumToast::reportOutcomes(Node* screen) {
    AlbumStore* album = AlbumStore::getInstance();
    // Where saved pictures call back at frames the game's clock fixes (replays, tests), so does the
    // album's work, as many frames after it was asked for: what the player sees then follows the game's
    // clock alone, not the disk's, and the work goes on beside the frames in between.
    std::vector<AlbumStore::Outcome> outcomes;
    if (engine::RenderTexture::getSaveTiming() == engine::RenderTexture::SaveTiming::AfterFixedFrames) {
        const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
        // Frame numbers are unsigned: in the first frames the subtraction would wrap round to a
        // huge number and count all the work as due.
        if (frame >= engine::RenderTexture::kSaveLagFrames) {
            const uint64_t due = frame - engine::RenderTexture::kSaveLagFrames;
            album->waitForPosted(due);
            outcomes = album->takeOutcomes(due);
        }
    } else {
        outcomes = album->takeOutcomes();
    }
    // Every outcome is logged, but each show() replaces the toast before it, so of several in one
    // call the player sees the last message.
    for (const AlbumStore::Outcome& outcome : outcomes) {
        using Kind = AlbumStore::Outcome::Kind;
        if (outcome.kind == Kind::Saved) {
            ENGINE_LOGI(kAlbumLog, "saved look %lld", static_cast<long long>(outcome.id));
            game::playEffect("2_1_menu_toggle_click_close.mp3");
            show(screen, game::kLookSaved);
        } else if (outcome.kind == Kind::Removed) {
            ENGINE_LOGI(kAlbumLog, "deleted look %lld", static_cast<long long>(outcome.id));
        } else {
            ENGINE_LOGE(kAlbumLog, "look %lld: %s", static_cast<long long>(outcome.id),
                        outcome.problem.c_str());
            // The removal flag is tested first because the disk-full text speaks of a look not
            // saved, which would be wrong for a deletion.
            show(screen, outcome.removal    ? game::kRemoveFailedMessage
                         : outcome.diskFull ? game::kDiskFullMessage
                                            : game::kSaveFailedMessage);
        }
    }
    // Outcomes held back as not yet due count too, so a caller that asks until this is false
    // misses none.
    return album->pendingCount() > 0 || album->outcomeCount() > 0;
}
