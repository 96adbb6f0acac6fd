// The settings menu in the top left corner: fold and unfold, home, share, sound and music.
#include "FullView.h"
#include "GameState.h"
#include "HandsViewLayout.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "MenuPanel.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/RenderTexture.h"
#include "mHelper.h"

using namespace engine;

namespace {

// The five buttons share Setting_Touch_Method, which tells them apart by these tags.
constexpr int kSettingsTag = 991;
constexpr int kHomeTag = 992;
constexpr int kShareTag = 993;
constexpr int kSoundTag = 994;
constexpr int kMusicTag = 995;

namespace layout = glimmora::layout;

constexpr float kSettingsX = static_cast<float>(layout::kSettingsButton.x);

// Both states get the same picture, so a button being pressed doesn't flash its opposite, such as
// "sound on" while the sound is off.
void setPictures(ImageMenuItem* item, const char* picture) {
    item->setNormalImage(picture);
    item->setSelectedImage(picture);
}

}  // namespace

// The order is the order on screen: Setting_Touch_Method gives the first button the place nearest
// the settings button and the last one the lowest.
std::vector<ImageMenuItem*> FullView::foldingSettingsButtons() const {
    return {homeButton, shareButton, soundButton, musicButton};
}

void FullView::buildSettingsMenu() {
    isSettingsOpen = false;
    const auto make = [this](const char* picture, int tag) {
        auto item = ImageMenuItem::create(picture, picture, [this](MenuItem* s) { Setting_Touch_Method(s); });
        item->setTag(tag);
        return item;
    };
    auto settings = make("Buttons_setting.png", kSettingsTag);
    auto home = make("Buttons_home.png", kHomeTag);
    auto share = make("Buttons_share.png", kShareTag);
    auto sound = make("Buttons_soundon.png", kSoundTag);
    auto music = make("Buttons_musicon.png", kMusicTag);
    settings->setPosition(game::point(layout::kSettingsButton));
    settingsButton = settings;
    homeButton = home;
    shareButton = share;
    soundButton = sound;
    musicButton = music;

    // The settings button, added last, is drawn over the folded ones.
    auto menu = Menu::create({music, sound, share, home, settings});
    addChild(menu, 1600);
    settingsMenu = menu;

    // This is the position that counts, as the folding buttons copy its height next and both the
    // unfolding and the folding measure from it.
    settingsButton->setPosition(
        kSettingsX, static_cast<float>(isIphone5 ? layout::kTallSettingsButtonY : layout::kSettingsButton.y));
    // All four start exactly under the settings button, disabled and hidden, which is the state
    // foldSettings also returns them to.
    for (ImageMenuItem* item : foldingSettingsButtons())
        item->setPosition(kSettingsX, settingsButton->getPositionY());
    for (ImageMenuItem* item : foldingSettingsButtons()) item->setEnabled(false);
    for (ImageMenuItem* item : foldingSettingsButtons()) item->setVisible(false);

    auto* sound_ = SoundEngine::getInstance();
    // The buttons were made with their "on" pictures, so there is work to do only for a switch
    // that is off: the picture is changed and the volume brought to zero to match.
    if (!isSoundOnOff) {
        setPictures(soundButton, "Buttons_soundoff.png");
        sound_->setEffectsVolume(0.0f);
    }
    if (!isMusicOnOff) {
        setPictures(musicButton, "Buttons_musicoff.png");
        sound_->setBackgroundMusicVolume(0.0f);
    }
}

void FullView::Setting_Touch_Method(MenuItem* sender) {
    game::playEffect("10_tool_select.mp3");
    // The settings button's own actions serve as the lock for the whole menu. Folding and
    // unfolding each give it a 0.5 second delay, longer than the 0.3 second slides, so no tap is
    // acted on while buttons move. The click still sounds.
    if (settingsButton->getRunningActionCount() > 0) return;
    game::runButtonPulse(sender);
    const float settingsY = settingsButton->getPositionY();
    auto* sound = SoundEngine::getInstance();
    switch (sender->getTag()) {
        case kSettingsTag: {
            if (isSettingsOpen) {
                foldSettings();
                break;
            }
            const std::vector<ImageMenuItem*> buttons = foldingSettingsButtons();
            settingsButton->runAction(Delay::create(0.5));
            isSettingsOpen = true;
            // The skin colours lie where the four buttons come down: never the two open at once.
            closeSkinPanel();
            for (size_t k = 0; k < buttons.size(); ++k) {
                // Button k stops k + 1 steps below the settings button. With a step of 100 and the
                // settings button at 900, the four would stop at 800, 700, 600 and 500.
                const Vec2 to(
                    settingsButton->getPositionX(),
                    settingsY - static_cast<float>(layout::kSettingsUnfoldStep) * static_cast<float>(k + 1));
                buttons[k]->runAction(EaseBackOut::create(MoveTo::create(0.3, to)));
            }
            for (ImageMenuItem* item : buttons) item->setEnabled(true);
            for (ImageMenuItem* item : buttons) item->setVisible(true);
            break;
        }
        case kHomeTag:
            // The buttons are disabled before the scene is replaced, so that another tap can't
            // start something while this view is on its way out.
            for (ImageMenuItem* item : foldingSettingsButtons()) item->setEnabled(false);
            setTouchOff();
            Director::getInstance()->replaceScene(MainScreen::createScene());
            break;
        case kShareTag:
            shareSnapshot();
            break;
        case kSoundTag:
            // The flag flips first, since both the picture and the volume are chosen from its new
            // value.
            isSoundOnOff = !isSoundOnOff;
            setPictures(soundButton, isSoundOnOff ? "Buttons_soundon.png" : "Buttons_soundoff.png");
            sound->setEffectsVolume(isSoundOnOff ? 1.0f : 0.0f);
            break;
        case kMusicTag:
            isMusicOnOff = !isMusicOnOff;
            setPictures(musicButton, isMusicOnOff ? "Buttons_musicon.png" : "Buttons_musicoff.png");
            // Back on at the launch volume.
            sound->setBackgroundMusicVolume(isMusicOnOff ? 0.1f : 0.0f);
            break;
        default:
            break;
    }
}

// The four buttons slide back under the settings button and hide there; it ignores taps meanwhile.
void FullView::foldSettings() {
    isSettingsOpen = false;
    // This locks the menu even when the fold was started by the skin colour button in onTouchBegan
    // and not by a tap on the settings button.
    settingsButton->runAction(Delay::create(0.5));
    const Vec2 home(kSettingsX, settingsButton->getPositionY());
    // Run last, a fold overrides an unfold still under way.
    for (ImageMenuItem* item : foldingSettingsButtons())
        item->runAction(Sequence::create({EaseBackIn::create(MoveTo::create(0.3, home)), Hide::create()}));
    // Disabling takes effect at once, so a button that is still sliding back can't be tapped.
    for (ImageMenuItem* item : foldingSettingsButtons()) item->setEnabled(false);
}

// Hides what is not part of the picture (or hands the editor's tools to the editor), or shows it
// all again afterwards.
void FullView::stripForSnapshot(bool strip) {
    // Call it in pairs, first true and then false, with nothing opened or closed in between: the
    // second call works out what to restore from the current state, not from a record of what was
    // hidden.
    const bool shown = !strip;
    // With the editor open, its own tools are its business and just the two shared buttons are
    // handled here; the controls of the hands view are left as they are.
    if (isEditorOpen()) {
        if (strip)
            editorLayer->ShareHide();
        else
            editorLayer->ShareShow();
        handSwitchButton->setVisible(shown);
        applyButton->setVisible(shown);
        return;
    }
    // The skin colours are touched only if they were open, or restoring would open a panel the
    // player had closed.
    if (handColourButton->getOpacity() == 254) setSkinPanelShown(shown);
    if (strip) {
        // All strips are hidden, but just the open category's strip returns: a tag of 1002 brings
        // back index 1, the nail shapes, and 0 brings back none.
        for (MenuPanel* s : thumbnailStrips()) s->setVisible(false);
    } else if (openCategoryTag >= 1001 && openCategoryTag <= 1006) {
        thumbnailStrips()[static_cast<size_t>(openCategoryTag - 1001)]->setVisible(true);
    }
    for (Node* node : std::initializer_list<Node*>{handSwitchButton, applyButton, handColourButton, subPanel,
                                                   categoryMenu, mainBar, saveLookButton, albumButton}) {
        node->setVisible(shown);
    }
}

// Hiding, drawing and restoring happen within one call, so the stripped view goes into the picture
// without being shown on screen in between.
void FullView::drawWithoutControls(RenderTexture* picture) {
    // Folded, the four buttons stay hidden afterwards too.
    std::vector<ImageMenuItem*> settingsShown;
    for (ImageMenuItem* item : {settingsButton, homeButton, shareButton, soundButton, musicButton}) {
        if (item->isVisible()) settingsShown.push_back(item);
        item->setVisible(false);
    }
    // The frame is the reverse of the controls: it is shown for the picture and hidden again
    // afterwards.
    shareFrame->setVisible(true);
    stripForSnapshot(true);
    // The blinking hints are no part of the picture either; those showing now show again after it.
    std::vector<Sprite*> hints;
    // The hints that are showing are remembered one by one, because which of them are visible
    // depends on the moment and can't be worked out again later.
    for (int i = 1; i <= 5; ++i) {
        for (Sprite* hint : {nailHints[i], ringHints[i]}) {
            if (!hint->isVisible()) continue;
            hint->setVisible(false);
            hints.push_back(hint);
        }
    }
    picture->begin();
    picture->drawNode(this);
    picture->end();
    for (Sprite* hint : hints) hint->setVisible(true);
    stripForSnapshot(false);
    shareFrame->setVisible(false);
    for (ImageMenuItem* item : settingsShown) item->setVisible(true);
}

void FullView::shareSnapshot() {
    const Size win = Director::getInstance()->getDesignSize();
    // The picture is as large as the design area, whatever the window.
    auto picture = RenderTexture::create(static_cast<int>(layout::kDesignWidth),
                                         static_cast<int>(layout::kDesignHeight));
    // Leaving here is harmless to the screen, since nothing has been hidden yet.
    if (!picture) return;
    picture->setPosition(win.width / 2, win.height / 2);
    drawWithoutControls(picture);

    const std::string writable = Files::getInstance()->getWritableDirectory();
    ENGINE_LOGD(game::kLogTag, "Path is => %s", writable.c_str());
    // Only a picture that was written is offered to the host.
    picture->saveToFile(
        "Image_Save.png", ImageFormat::Png, true, [](RenderTexture*, const std::string& path, bool written) {
            if (written)
                mHelper::shareImage();
            else
                ENGINE_LOGE(game::kLogTag, "share: %s was not written; nothing to share", path.c_str());
        });
}
