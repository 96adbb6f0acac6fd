#include "GameDelegate.h"

#include "AlbumStore.h"
#include "GameState.h"
#include "LayoutTypes.h"
#include "SplashScreen.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Textures.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/View.h"

// The game-wide variables, at their process-start values.
int Background_No = 1;
int Skin_No = 1;
int Left_Nail_No = 1;
int Right_Nail_No = 1;
bool isLeftOrRightHand = true;
int LastFinger = 1;
bool isAnyLeftNailEdited = false;
bool isAnyRightNailEdited = false;
bool isSoundOnOff = true;
bool isMusicOnOff = true;
bool isIphone5 = false;
NodeMask* mask = nullptr;

namespace game {

bool classifyTallScreen(float width, float height) {
    const float threshold = static_cast<float>(glimmora::layout::designAreaFor(width, height).width);
    const float ratio = height < threshold ? height / width : width / height;
    return static_cast<double>(ratio) <= 0.7;
}

}  // namespace game

GameDelegate::GameDelegate() = default;
// The album's saves and deletions under way are finished before the game goes.
GameDelegate::~GameDelegate() {
    AlbumStore::destroyInstance();
}

void GameDelegate::chooseContextAttrs() {
    engine::View::ContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::View::setContextAttrs(attrs);
}

bool GameDelegate::onLaunch() {
    auto* director = engine::Director::getInstance();
    if (!director->getView()) {
        // The splash picture decodes while the view makes its GL context.
        engine::Textures::getInstance()->prefetch(SplashScreen::kPicture);
        director->setView(engine::View::createDefault("SampleProject"));
    }
    director->setStatsShown(false);
    director->setFrameInterval(1.0 / 60.0);

    auto* store = engine::SettingsStore::getInstance();
    store->setFloat(game::kAdScaleRatioKey, 1.0f);
    store->flush();

    // Read before the design resolution is set: this is still the screen in pixels.
    const engine::Size screen = director->getDesignSize();
    isIphone5 = game::classifyTallScreen(screen.width, screen.height);
    const glimmora::layout::Extent design = glimmora::layout::designAreaFor(screen.width, screen.height);
    director->getView()->setDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));

    game::clearStoredNailFlags();
    // Opened at the start, so that what an earlier run left half-saved is cleared away now.
    AlbumStore::getInstance();

    // The strips' and palettes' thumbnails on one page, so that each strip draws in one batch.
    engine::Textures::getInstance()->addAtlas("Thumbs.atlas");

    auto* sound = engine::SoundEngine::getInstance();
    sound->playBackgroundMusic("Background_Music.mp3", true);
    sound->setBackgroundMusicVolume(0.1f);

    director->runFirstScene(SplashScreen::createScene());
    return true;
}

void GameDelegate::onBackground() {
    engine::Director::getInstance()->stopFrameLoop();
    engine::SoundEngine::getInstance()->pauseBackgroundMusic();
    engine::SoundEngine::getInstance()->pauseAllEffects();
}

void GameDelegate::onForeground() {
    engine::Director::getInstance()->startFrameLoop();
    engine::SoundEngine::getInstance()->resumeBackgroundMusic();
    engine::SoundEngine::getInstance()->resumeAllEffects();
}
