/*
 * Puts together the title screen, animates it and leads from it to the hands view, the album and
 * the page of further apps. The build steps in init come first, because the later ones move and
 * animate sprites that the earlier ones stored in fields. A touch takes effect when it is lifted:
 * onTouchEnded tries the character, the buttons and the title words in turn, and the first match
 * wins. The number of actions running on a sprite serves as its state, telling whether its entry
 * or its last reaction is over, so adding or removing a looping action also means changing the
 * count tested there.
 */
#include "MainScreen.h"

#include "AlbumLayout.h"
#include "AlbumScreen.h"
#include "FullView.h"
#include "GameState.h"
#include "ScreenPictures.h"
#include "TitleLayout.h"
#include "engine/actions/Actions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/InputDispatcher.h"
#include "engine/render/Textures.h"
#include "mHelper.h"

using namespace engine;

namespace {

constexpr uint32_t kLoopForever = 4294967295u;
// The idle animations are queued ahead in one go, not looped. Character_idel fills the queue again
// after a tap.
constexpr int kIdleAnimationCount = 500;

namespace layout = glimmora::layout;

// The layout tables are plain doubles, shared with the asset generator.
float units(double v) {
    return static_cast<float>(v);
}

// Loops of the title screen repeat their sequence the largest unsigned 32-bit number of times.
RefPtr<Action> loop(std::initializer_list<RefPtr<BoundedAction>> steps) {
    return Repeat::create(Sequence::create(steps), kLoopForever);
}

}  // namespace

RefPtr<Scene> MainScreen::createScene() {
    return game::sceneWith<MainScreen>();
}

// A failed init gives null, and the half-built layer goes with its last reference.
RefPtr<MainScreen> MainScreen::create() {
    RefPtr<MainScreen> layer(new MainScreen());
    if (!layer->init()) return nullptr;
    return layer;
}

bool MainScreen::init() {
    if (!Layer::init()) return false;

    const Size win = Director::getInstance()->getDesignSize();
    const layout::Extent design = layout::designAreaFor(win.width, win.height);
    // Scales from the chosen design area to the window, separately by axis: a window 1.1 times as
    // wide as the area gives 1.1 for fitX_. Sprites directly on the layer must end their scale
    // actions on these values, not on 1.
    fitX_ = win.width / units(design.width);
    fitY_ = win.height / units(design.height);

    game::playEffect("title.mp3");
    buildTitle();
    buildPumpkins();
    buildCharacter();
    buildButtons();

    // The lift must come before startPumpkinSlideIn, which takes the pumpkins' height as it finds
    // it. The anchor at the bottom edge makes the squeeze pull the picture down from the top, and
    // the background gets a height scale of its own in place of fitY_.
    if (isIphone5) {
        for (Sprite* lifted : {titlePart1, titlePart2, titlePart3, titlePart4, rightPumpkin, leftPumpkin}) {
            lifted->setPositionY(lifted->getPositionY() + units(layout::kTallTitleLift));
        }
        setAnchorPoint(Vec2(0.5f, 0.0f));
        setScaleY(units(layout::kTallTitleSqueeze));
        background->setScaleY(units(layout::kTallTitleBackgroundScaleY));
    }

    ENGINE_LOGD(game::kLogTag, "M_4");
    startPumpkinSlideIn();
    // Runs each time the title is built, so coming back to it starts the hands afresh.
    resetGameState();
    // Play is at least half a second away: the hands view's pictures decode meanwhile.
    engine::Textures::getInstance()->prefetch(game::handsViewPictures());

    ENGINE_LOGD(game::kLogTag, "M_5");
    // Kept so that setTouchOff can silence the screen while a change of scene is pending.
    touchListener = game::listenToTouches(this);
    ENGINE_LOGD(game::kLogTag, "M_6");

    game::listenToKeys(this);
    return true;
}

void MainScreen::buildTitle() {
    const Size win = Director::getInstance()->getDesignSize();
    auto bg = Sprite::create("MainScreen_Bg.png");
    bg->setPosition(win.width / 2, win.height / 2);
    bg->setScale(fitX_, fitY_);
    background = bg;
    addChild(bg);

    struct TitlePart {
        const char* picture;
        Vec2 position;
        Vec2 anchor;
        float introDelay;
        float loopSquashY;
        Sprite** field;
    };
    const Vec2 wordAnchor = game::point(layout::kTitleWordAnchor);
    const TitlePart parts[] = {
        {"main_title_part1.png", game::point(layout::kTitlePart1), game::point(layout::kTitlePart1Anchor),
         0.4f, 0.8f, &titlePart1},
        {"main_title_part2.png", game::point(layout::kTitleParts234[0]), wordAnchor, 0.6f, 1.2f, &titlePart2},
        {"main_title_part3.png", game::point(layout::kTitleParts234[1]), wordAnchor, 0.8f, 1.2f, &titlePart3},
        {"main_title_part4.png", game::point(layout::kTitleParts234[2]), wordAnchor, 1.0f, 1.2f, &titlePart4},
    };
    for (const TitlePart& part : parts) {
        auto sprite = Sprite::create(part.picture);
        sprite->setPosition(part.position);
        sprite->setAnchorPoint(part.anchor);
        // The first part unfolds in height and the others in width, so each starts with just that
        // one scale at zero.
        const bool first = part.field == &titlePart1;
        if (first) {
            sprite->setScaleY(0.0f);
        } else {
            sprite->setScaleX(0.0f);
        }
        addChild(sprite);
        *part.field = sprite;

        auto bounce = EaseBounceOut::create(ScaleTo::create(0.3f, fitX_, fitY_));
        if (first) {
            // The extra 1.5 s keeps this sequence running until 2.2 s. A tap on the title needs
            // exactly one action on titlePart1, so it gets no answer before then.
            sprite->runAction(
                Sequence::create({Delay::create(part.introDelay), bounce, Delay::create(1.5f)}));
        } else {
            sprite->runAction(Sequence::create({Delay::create(part.introDelay), bounce}));
        }
        // Runs beside the entry. The first squash comes at 1.4 s, just after the last bounce ends
        // at 1.0 + 0.3 = 1.3 s, so the two never scale a part at the same time. The values above 1
        // stretch the part instead.
        sprite->runAction(loop({Delay::create(1.4f), ScaleTo::create(0.2f, fitX_, fitY_ * part.loopSquashY),
                                ScaleTo::create(0.2f, fitX_, fitY_), Delay::create(0.5f)}));
    }
}

void MainScreen::buildPumpkins() {
    auto right = Sprite::create("main_pumpkin_On.png");
    right->setPosition(units(layout::kRightPumpkinStartX), units(layout::kRightPumpkin.y));
    right->setAnchorPoint(game::point(layout::kPumpkinAnchor));
    right->setScale(fitX_, fitY_);
    addChild(right);
    rightPumpkin = right;

    auto left = Sprite::create("main_pumpkin_On.png");
    left->setPosition(units(layout::kLeftPumpkinStartX), units(layout::kLeftPumpkin.y));
    left->setAnchorPoint(game::point(layout::kPumpkinAnchor));
    // The same picture serves both sides; the negative width scale mirrors it.
    left->setScale(-fitX_, fitY_);
    addChild(left);
    leftPumpkin = left;
}

// Appends to track 0, picking one of the two idles with equal chance for each entry. Callers that
// want a fresh start clear the tracks first.
void MainScreen::queueIdleAnimations() {
    for (int i = 0; i < kIdleAnimationCount; ++i) {
        const bool even = (random32() % 2) == 0;
        character->addAnimation(0, even ? "Idle" : "Idle_EB", false, 0.0f);
    }
}

void MainScreen::buildCharacter() {
    auto skeleton = SkeletonNode::create("Main.json", "Main.atlas", 1.0f);
    // Without a skeleton the screen still works: onTouchEnded and Character_idel test character
    // before using it.
    if (!skeleton) return;
    skeleton->setScale(fitX_, fitY_);
    skeleton->setPosition(game::point(layout::kCharacter));
    addChild(skeleton);
    character = skeleton;
    queueIdleAnimations();
    for (const std::string& name : character->getAnimationNames())
        ENGINE_LOGD(game::kLogTag, "%s", name.c_str());
    ENGINE_LOGD(game::kLogTag, "M_3");
}

void MainScreen::buildButtons() {
    auto panelSprite = Sprite::create("main_Panel.png");
    panelSprite->setPosition(game::point(layout::kTitlePanel));
    panelSprite->setScale(fitX_, fitY_);
    addChild(panelSprite);
    panel = panelSprite;

    auto play = Sprite::create("main_Play_Pumpkin.png");
    play->setPosition(units(layout::kPlayButtonStartX), units(layout::kPlayButton.y));
    play->setScale(fitX_, fitY_);
    addChild(play);
    playPumpkin = play;

    auto label = Sprite::create("main_Play.png");
    const Size box = play->getContentSize();
    // The word is a child of the pumpkin, so it is placed in the pumpkin's coordinates and moves,
    // flips and scales with it. That is why its own pulse below is around 1 and not around the fit
    // scales.
    label->setPosition(box.width / 2, box.height / 2 - units(layout::kPlayWordDrop));
    play->addChild(label);
    playLabel = label;

    auto more = Sprite::create("main_More.png");
    more->setPosition(units(layout::kMoreButton.x), units(layout::kMoreButtonStartY));
    more->setScale(fitX_, fitY_);
    addChild(more);
    moreButton = more;

    // Gets no looping action, so its count at rest is 0, as onTouchEnded expects.
    albumButton = game::addSprite(this, "Title_Album_Button.png", game::point(layout::kTitleAlbumButton), 0);

    label->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 1.0f, 1.05f), ScaleTo::create(0.3f, 1.05f, 1.0f),
                          ScaleTo::create(0.3f, 1.0f, 1.0f)})));

    // The slide is over at 1.4 + 0.4 = 1.8 s, before the first flip at 2.0 s. From then on the
    // loop is the one action left, which is the count that lets a tap through.
    play->runAction(
        Sequence::create({Delay::create(1.4f), MoveTo::create(0.4f, game::point(layout::kPlayButton))}));
    play->runAction(loop({Delay::create(2.0f), ScaleTo::create(0.3f, -fitX_, fitY_),
                          ScaleTo::create(0.3f, fitX_, fitY_), Delay::create(1.0f)}));

    more->runAction(
        Sequence::create({Delay::create(1.5f), MoveTo::create(0.3f, game::point(layout::kMoreButton))}));
    // Both loops last 1.8 s, so hop and swing stay in step. The first hop ends at 1.2 s and the
    // next begins at 2.2 s, which leaves the slide from 1.5 to 1.8 s free of a second action on
    // the position.
    more->runAction(
        loop({Delay::create(0.4f), JumpBy::create(0.8f, Vec2(0, 0), 50.0f, 2), Delay::create(0.6f)}));
    more->runAction(loop({Delay::create(0.4f), RotateTo::create(0.4f, -20.0f), RotateTo::create(0.4f, 20.0f),
                          RotateTo::create(0.2f, 0.0f), Delay::create(0.4f)}));
}

void MainScreen::startPumpkinSlideIn() {
    struct Slide {
        Sprite* pumpkin;
        float targetX;
        std::vector<std::string> frames;
    };
    // The frame orders are opposite, so one pumpkin is lit while the other is dark.
    const Slide slides[] = {
        {rightPumpkin, units(layout::kRightPumpkin.x), {"main_pumpkin_Off.png", "main_pumpkin_On.png"}},
        {leftPumpkin, units(layout::kLeftPumpkin.x), {"main_pumpkin_On.png", "main_pumpkin_Off.png"}},
    };
    for (const Slide& slide : slides) {
        Sprite* pumpkin = slide.pumpkin;
        auto blinking = RepeatForever::create(FrameAnimation::create(slide.frames, 0.3f));
        // The blinking has no end and cannot be a step of a sequence, so a call starts it
        // separately after 1.2 + 0.4 + 0.3 = 1.9 s.
        pumpkin->runAction(Sequence::create(
            {Delay::create(1.2f), MoveTo::create(0.4f, Vec2(slide.targetX, pumpkin->getPositionY())),
             Delay::create(0.3f), Call::create([pumpkin, blinking]() { pumpkin->runAction(blinking); })}));
    }
}

void MainScreen::resetGameState() {
    Background_No = 1;
    Skin_No = 1;
    Left_Nail_No = 1;
    Right_Nail_No = 1;
    isLeftOrRightHand = true;
    LastFinger = 1;
    isAnyLeftNailEdited = false;
    isAnyRightNailEdited = false;
    game::clearStoredNailFlags();
}

void MainScreen::GotoPlay() {
    // The view is normally ready by now; if not, it is built here at the cost of a pause. Moving
    // it hands the scene over to the Director.
    RefPtr<Scene> handsView = preparedHandsView_ ? std::move(preparedHandsView_) : FullView::createScene();
    Director::getInstance()->replaceScene(std::move(handsView));
}

// Built off stage, the view waits: its timers, actions and touches start when it enters, and the
// render-texture work of its build is drawn in a title frame, where little else is.
void MainScreen::prepareHandsView() {
    if (!preparedHandsView_) preparedHandsView_ = FullView::createScene();
}

void MainScreen::GotoAlbum() {
    Director::getInstance()->replaceScene(AlbumScreen::createScene());
}

void MainScreen::GotoMore() {
    mHelper::MoreApps();
}

// Ends the reaction to a tap: what is left on the track is dropped, tag 0 lets the character be
// tapped again, and the idle queue is refilled.
void MainScreen::Character_idel() {
    if (!character) return;
    character->clearTracks();
    character->setTag(0);
    queueIdleAnimations();
}

void MainScreen::setTouchOn() {
    touchListener->setEnabled(true);
}
void MainScreen::setTouchOff() {
    touchListener->setEnabled(false);
}

void MainScreen::storeTouchPoint(Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
}

bool MainScreen::onTouchBegan(Touch* touch) {
    storeTouchPoint(touch);
    // Every touch is claimed, whatever it hits, so that its lift reaches onTouchEnded.
    return true;
}

void MainScreen::onTouchMoved(Touch* touch) {
    storeTouchPoint(touch);
}

void MainScreen::onTouchEnded(Touch* touch) {
    storeTouchPoint(touch);
    ENGINE_LOGD(game::kLogTag, "Vec2(%0.2f,%0.2f)", panel->getPositionX(), panel->getPositionY());

    // Tag 1 marks a reaction in progress. Further taps on the character fall through to the checks
    // below until Character_idel resets it 3.2 s later.
    if (character && character->getBoundingBox().contains(touchPoint) && character->getTag() != 1) {
        game::playEffect("happy2.mp3");
        character->setTag(1);
        character->clearTracks();
        character->addAnimation(0, "Tap", false, 0.0f);
        scheduleOnce([this](float) { Character_idel(); }, 3.2f, "Character_idel");
        return;
    }

    if (playPumpkin->getBoundingBox().contains(touchPoint) && playPumpkin->getRunningActionCount() == 1) {
        // Touches go off at once, since the scene changes in half a second and no second button
        // may start a change of its own.
        setTouchOff();
        game::playEffect("6_bottom_icon_click.mp3");
        // Stopping the loop may catch the pumpkin in mid flip, with a negative width, so the scale
        // is set afresh before the press animation.
        playPumpkin->stopAllActions();
        // Must come well before GotoPlay at 0.5 s: the view is built while the press animation
        // plays, and the change of scene then finds it waiting.
        scheduleOnce([this](float) { prepareHandsView(); }, 0.1f, "PrepareHandsView");
        scheduleOnce([this](float) { GotoPlay(); }, 0.5f, "GotoPlay");
        playPumpkin->setScale(1.0f);
        playLabel->runAction(Repeat::create(RotateBy::create(0.3f, 360.0f), 2));
        playPumpkin->runAction(Sequence::create({ScaleTo::create(0.25f, fitX_ * 0.7f, fitY_ * 1.2f),
                                                 ScaleTo::create(0.25f, fitX_, fitY_), Delay::create(0.2f)}));
        return;
    }

    // At rest two loops run here, the hop and the swing. The slide in or a press makes it three,
    // so a tap during either is ignored. Touches stay on, because this button does not replace the
    // scene.
    if (moreButton->getBoundingBox().contains(touchPoint) && moreButton->getRunningActionCount() == 2) {
        game::playEffect("6_bottom_icon_click.mp3");
        moreButton->runAction(Sequence::create(
            {ScaleTo::create(0.25f, fitX_ * 0.7f, fitY_ * 1.2f), ScaleTo::create(0.25f, fitX_, fitY_)}));
        scheduleOnce([this](float) { GotoMore(); }, 0.5f, "GotoMore");
        return;
    }

    if (albumButton->getBoundingBox().contains(touchPoint) && albumButton->getRunningActionCount() == 0) {
        setTouchOff();
        game::playEffect("6_bottom_icon_click.mp3");
        game::runButtonPulse(albumButton);
        scheduleOnce([this](float) { GotoAlbum(); }, 0.3f, "GotoAlbum");
        return;
    }

    const bool onTitle = titlePart1->getBoundingBox().contains(touchPoint) ||
                         titlePart2->getBoundingBox().contains(touchPoint) ||
                         titlePart3->getBoundingBox().contains(touchPoint) ||
                         titlePart4->getBoundingBox().contains(touchPoint);
    // One action means titlePart1 has just its loop, with neither the entry nor an earlier
    // reaction still running.
    if (onTitle && titlePart1->getRunningActionCount() == 1) reactToTitleTap();
}

void MainScreen::reactToTitleTap() {
    for (Sprite* pumpkin : {rightPumpkin, leftPumpkin}) {
        // With no displacement the four hops end where they began. The swing beside them also
        // takes 0.85 + 0.85 + 0.2 = 1.9 s and ends upright.
        pumpkin->runAction(JumpBy::create(1.9f, Vec2(0, 0), 50.0f, 4));
        pumpkin->runAction(Sequence::create(
            {RotateTo::create(0.85f, -20.0f), RotateTo::create(0.85f, 20.0f), RotateTo::create(0.2f, 0.0f)}));
    }
    game::playEffect("title.mp3");
    // The parts blink one after another, 0.3 s apart. This sequence lasts 0.5 + 1.4 = 1.9 s, as
    // long as the pumpkins move and longer than the other parts' 1.4 s, so testing titlePart1
    // alone covers the whole reaction.
    titlePart1->runAction(Sequence::create({Blink::create(0.5f, 2), Delay::create(1.4f)}));
    titlePart2->runAction(
        Sequence::create({Delay::create(0.3f), Blink::create(0.5f, 2), Delay::create(0.6f)}));
    titlePart3->runAction(
        Sequence::create({Delay::create(0.6f), Blink::create(0.5f, 2), Delay::create(0.3f)}));
    titlePart4->runAction(Sequence::create({Delay::create(0.9f), Blink::create(0.5f, 2)}));
}

void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    // Stopped before the tap sound starts, or that sound would be cut off too.
    SoundEngine::getInstance()->stopAllEffects();
    game::playEffect("tap.mp3");
    if (auto* app = Application::existingInstance()) app->ExitPopUp();
}
