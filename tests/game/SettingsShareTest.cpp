/*
 * Drives the hands view's settings buttons and its share function through the harness, then checks
 * state, sounds, host requests and pixels. A pixel test reads reference colours off the live
 * screen, presses share, waits for the PNG to be written, loads it as a `Picture` and compares
 * both at the same design points. Pictures loaded from the assets give a second reference for
 * spots where only the background or the share frame should show. The settings button ignores
 * presses for half a second after a fold or unfold, so the waits between presses are part of the
 * checks.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "HandsFixture.h"
#include "MainScreen.h"
#include "MenuPanel.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"

namespace glimmora::test {
namespace {

using engine::Rgba;
using engine::Vec2;

// Each channel has to be within the tolerance by itself, so a large difference in one cannot be
// averaged away by the others. The limit is inclusive: with 3, a red of 100 matches 103 but not
// 104.
bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Writes the channels as digits for failure messages, as in 255,0,0,255.
std::string text(const Rgba& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// A picture read back as the player would see it: design point (x, y) from the bottom left.
struct Picture {
    engine::Image image;
    Vec2 origin;  // design point of the picture's bottom left corner

    // One design unit is one pixel here. Rows are counted from the top of the image while design
    // points count up from the bottom, so y is flipped: in a picture 1024 high with origin (0, 0),
    // y = 30.5 reads row 1023 - 30 = 993. A point outside the picture gives transparent black
    // instead of reading past the pixel buffer.
    Rgba at(const Vec2& p) const {
        // The floor matters left of and below the picture: an offset of -0.5 becomes -1 and is
        // turned away by the range check, where a cast alone would make it 0 and read an edge
        // pixel.
        const int x = static_cast<int>(std::floor(p.x - origin.x));
        const int row = image.height - 1 - static_cast<int>(std::floor(p.y - origin.y));
        if (x < 0 || row < 0 || x >= image.width || row >= image.height) return {0, 0, 0, 0};
        // Four bytes a pixel, row after row. In a picture 768 wide, row 523 and column 300 start
        // at (523 * 768 + 300) * 4 = 1607856.
        const size_t i =
            (static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        const auto& px = image.pixels;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
};

// Loads an asset and places it by its centre, so that `at()` can be asked with the same design
// points as the screen. A 768 by 1024 picture centred on (384, 512) would get the origin (0, 0).
// Gives nothing when the PNG cannot be loaded, so callers check the result before using it.
std::optional<Picture> asset(const std::string& name, const Vec2& centre) {
    auto image = engine::loadPng(std::string(GLIMMORA_ASSET_DIR) + "/" + name);
    if (!image) return std::nullopt;
    const Vec2 origin(centre.x - static_cast<float>(image->width) / 2,
                      centre.y - static_cast<float>(image->height) / 2);
    return Picture{*image, origin};
}

constexpr const char* kSaved = "Image_Save.png";

// Rounds down, then adds half a pixel: (120.3, 88.9) becomes (120.5, 88.5).
Vec2 pixelCentre(const Vec2& p) {
    return {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f};
}

// The side buttons and the settings button sit over the background alone.
// Points are pixel centres, so that the screen and the picture read the same pixel.
const Vec2 kSettingsSpot{64.5f, 867.5f};
// kSettingsSpot has to stay above this array, which copies it: constants in one file are
// initialised in the order they are written.
const Vec2 kOverBackground[] = {kSettingsSpot, {715.5f, 656.5f}, {715.5f, 550.5f}, {715.5f, 762.5f}};
// The share frame's flat parts, where it covers the bar.
const Vec2 kOverShareFrame[] = {{100.5f, 30.5f}, {390.5f, 20.5f}, {700.5f, 30.5f}, {390.5f, 100.5f}};
// The palm: no panel, button or hint ever covers it.
const Vec2 kPalm{300.5f, 500.5f};

// Adds to the hands fixture the steps shared by the tests below: unfolding the settings, finding
// and loading the saved picture, and sampling the screen at many points.
class SettingsShare : public HandsFixture {
  protected:
    // Starts from folded settings, as the button toggles: called twice, it would fold them and
    // fail its own check. The 0.6 seconds outlast both the slide and the half second in which
    // further taps only sound, so a test can press a settings button straight afterwards.
    void unfold() {
        press(view->settingsButton);
        harness->wait(0.6);
        ASSERT_TRUE(view->isSettingsOpen);
    }
    // Asks for the directory on each call, so it follows a test that changes the writable
    // directory.
    std::string savedPath() const { return engine::Files::getInstance()->getWritableDirectory() + kSaved; }
    // Pressing share returns before the file is written, so pending saves are waited for before
    // loading. The picture covers the whole screen, hence the origin (0, 0). Gives nothing if no
    // readable PNG is there.
    std::optional<Picture> saved() {
        engine::RenderTexture::waitForPendingSaves();
        auto image = engine::loadPng(savedPath());
        if (!image) return std::nullopt;
        return Picture{*image, Vec2(0, 0)};
    }
    // The colours come back in the order of the points, so index k means the same spot in both
    // lists.
    std::vector<Rgba> screen(const std::vector<Vec2>& points) {
        std::vector<Rgba> colours;
        for (const Vec2& p : points) colours.push_back(harness->pixelAt(p));
        return colours;
    }
    // The middle of the pixel under a node's centre, so that screen and picture read the same pixel.
    static Vec2 spotOf(const engine::Node* node) { return pixelCentre(pressPoint(node)); }
    // Ordered from the top down as they lie unfolded: the item at index k sits k steps below the
    // settings button, which is index 0. The position test relies on this order.
    std::vector<engine::ImageMenuItem*> settingsItems() const {
        return {view->settingsButton, view->homeButton, view->shareButton, view->soundButton,
                view->musicButton};
    }
};

// Checks the guard after an unfold and again after a fold. A press 0.35 seconds in plays its sound
// and changes nothing; after another 0.1 second and the presses between, the same button works.
TEST_F(SettingsShare, TapsWithinHalfASecondOfAFoldOrUnfoldOnlySound) {
    openHandsView();
    for (auto* item : {view->homeButton, view->shareButton, view->soundButton, view->musicButton}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_FALSE(item->isEnabled());
        // Folded, all four wait at the settings button's own position, from which they slide out.
        EXPECT_EQ(item->getPosition(), Vec2(-320, 355));
    }
    press(view->settingsButton);
    EXPECT_TRUE(view->isSettingsOpen);
    EXPECT_TRUE(view->homeButton->isEnabled());
    EXPECT_TRUE(view->musicButton->isVisible());
    harness->wait(0.35);  // the slide is over, the guard is not
    // Each button stops 110 below the one above it: Home at 355 - 110 = 245, and music, the
    // fourth, at 355 - 4 * 110 = -85.
    EXPECT_EQ(view->homeButton->getPosition(), Vec2(-320, 245));
    EXPECT_EQ(view->musicButton->getPosition(), Vec2(-320, -85));

    // Counted from here, since earlier presses may have sounded too.
    size_t taps = effectCount("10_tool_select.mp3");
    // Three different buttons are tried because each would leave its own trace: the sound switch
    // off, the title running, or the settings folded.
    press(view->soundButton);
    press(view->homeButton);
    press(view->settingsButton);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), taps + 3);
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_TRUE(view->isSettingsOpen);
    EXPECT_EQ(harness->runningLayer<FullView>(), view);
    EXPECT_EQ(view->soundButton->getRunningActionCount(), 0u);  // no pulse either

    harness->wait(0.1);
    press(view->soundButton);
    EXPECT_FALSE(isSoundOnOff);
    harness->wait(0.25);

    press(view->settingsButton);
    EXPECT_FALSE(view->isSettingsOpen);
    // Folding disables the buttons at once but hides them only when they are back, so a button
    // still sliding can be seen but not pressed.
    EXPECT_FALSE(view->homeButton->isEnabled());
    EXPECT_TRUE(view->homeButton->isVisible());  // hidden at the end of its slide
    harness->wait(0.35);
    EXPECT_FALSE(view->homeButton->isVisible());
    EXPECT_EQ(view->homeButton->getPosition(), Vec2(-320, 355));
    taps = effectCount("10_tool_select.mp3");
    // The guard covers folding as well: this press, 0.35 seconds after the last one, sounds but
    // does not unfold.
    press(view->settingsButton);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), taps + 1);
    EXPECT_FALSE(view->isSettingsOpen);
    harness->wait(0.1);
    press(view->settingsButton);
    EXPECT_TRUE(view->isSettingsOpen);
}

// Each switch is turned off and on again. What has to change is the flag, the volume and the
// button's pictures, while the requests to play go on as before.
TEST_F(SettingsShare, SoundAndMusicSwitchOnlyTheirVolumes) {
    openHandsView();
    unfold();
    press(view->soundButton);
    EXPECT_FALSE(isSoundOnOff);
    EXPECT_EQ(lastVolume("effects-volume"), 0.0f);
    // Both faces of the button are checked: if only the normal one changed, the old picture would
    // come back while the button is held down.
    EXPECT_TRUE(shows(view->soundButton->getNormalImage(), "Buttons_soundoff.png"));
    EXPECT_TRUE(shows(view->soundButton->getSelectedImage(), "Buttons_soundoff.png"));
    harness->wait(0.25);
    // Effects keep being played, silently.
    const size_t taps = effectCount("10_tool_select.mp3");
    // This tap turns the sound back on, yet it must be counted like the others, which shows that
    // effects are still requested while the switch is off.
    press(view->soundButton);
    EXPECT_EQ(effectCount("10_tool_select.mp3"), taps + 1);
    const auto& journal = engine::SoundEngine::getInstance()->getJournal();
    bool silentTap = false;
    // At least one effect in the journal has to carry volume 0, or the taps were not silent at
    // all.
    for (const auto& r : journal) silentTap |= r.request == "effect" && r.volume == 0.0f;
    EXPECT_TRUE(silentTap);
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_EQ(lastVolume("effects-volume"), 1.0f);
    EXPECT_TRUE(shows(view->soundButton->getNormalImage(), "Buttons_soundon.png"));
    harness->wait(0.25);

    press(view->musicButton);
    EXPECT_FALSE(isMusicOnOff);
    EXPECT_EQ(lastVolume("music-volume"), 0.0f);
    EXPECT_TRUE(shows(view->musicButton->getSelectedImage(), "Buttons_musicoff.png"));
    harness->wait(0.25);
    press(view->musicButton);
    EXPECT_TRUE(isMusicOnOff);
    // The music comes back at 0.1, not at 1 as the effects do.
    EXPECT_FLOAT_EQ(lastVolume("music-volume"), 0.1f);
    EXPECT_TRUE(shows(view->musicButton->getNormalImage(), "Buttons_musicon.png"));
    // Switching off may only lower the volume. A stop or pause request anywhere in the journal
    // would mean that the track itself was interrupted.
    for (const auto& r : journal) {
        EXPECT_NE(r.request, "stop-music");
        EXPECT_NE(r.request, "pause-music");
    }
}

// The fixture opens a first view, then the switches are turned off and a second view is built, so
// the pictures and volumes checked here come from building the view and not from a press.
TEST_F(SettingsShare, AViewBuiltWithTheSwitchesOffStartsSilentWithTheOffPictures) {
    openHandsView();
    isSoundOnOff = false;
    isMusicOnOff = false;
    engine::Director::getInstance()->replaceScene(FullView::createScene());
    harness->frames(1);
    // The old pointer belongs to the view just replaced, so it is fetched again before use.
    view = harness->runningLayer<FullView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(shows(view->soundButton->getNormalImage(), "Buttons_soundoff.png"));
    EXPECT_TRUE(shows(view->musicButton->getSelectedImage(), "Buttons_musicoff.png"));
    EXPECT_EQ(lastVolume("effects-volume"), 0.0f);
    EXPECT_EQ(lastVolume("music-volume"), 0.0f);
}

// Presses Home and checks both sides of the change: the old view has its listener and buttons
// disabled, and the title is already the running layer.
TEST_F(SettingsShare, HomeLeavesForTheTitleWithTheTouchesOff) {
    openHandsView();
    unfold();
    // Held here, so that they can be looked at once the scene has let go of them.
    const engine::RefPtr<FullView> held(view);
    const engine::RefPtr<engine::TouchListener> listener(view->touchListener);
    const std::vector<engine::RefPtr<engine::ImageMenuItem>> folding{
        engine::RefPtr<engine::ImageMenuItem>(view->homeButton),
        engine::RefPtr<engine::ImageMenuItem>(view->shareButton),
        engine::RefPtr<engine::ImageMenuItem>(view->soundButton),
        engine::RefPtr<engine::ImageMenuItem>(view->musicButton)};
    press(view->homeButton);
    // With the listener and the four buttons off, a second tap during the change finds nothing in
    // the old view to act on.
    EXPECT_FALSE(listener->isEnabled());
    for (const auto& item : folding) EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(harness->runningLayer<FullView>(), nullptr);
    EXPECT_NE(harness->runningLayer<MainScreen>(), nullptr);
    // Leaving must not cut off sounds: neither the effects nor the music may be stopped on the way
    // to the title.
    for (const auto& r : engine::SoundEngine::getInstance()->getJournal()) {
        EXPECT_NE(r.request, "stop-effects");
        EXPECT_NE(r.request, "stop-music");
    }
}

// The four unfolded buttons come down over the skin colours, so the two never lie open together.
TEST_F(SettingsShare, UnfoldingTheSettingsClosesTheSkinColours) {
    openHandsView();
    choose(view->handColourButton);
    ASSERT_TRUE(view->skinColourPanel->isVisible());
    unfold();
    EXPECT_EQ(view->handColourButton->getOpacity(), 255);
    EXPECT_FALSE(view->skinColourPanel->isVisible());
    // Swatches count from 1 to 7, the same numbers that Skin_No takes.
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(view->skinSwatches[i]->isVisible()) << i;
    // Where swatch 1 was, Home is what shows and what answers.
    press(view->skinSwatches[1]);
    EXPECT_NE(harness->runningLayer<MainScreen>(), nullptr);
}

// Here the settings are only 0.1 second into their unfolding. The half second guard holds back
// taps on the settings buttons, but it must not hold back this fold, or both groups would end up
// open together.
TEST_F(SettingsShare, TheSkinColoursOpenedWhileTheSettingsStillUnfoldSendThemBackToo) {
    openHandsView();
    press(view->settingsButton);
    harness->wait(0.1);
    press(view->handColourButton);
    EXPECT_FALSE(view->isSettingsOpen);
    harness->wait(0.5);
    for (auto* item : {view->homeButton, view->shareButton, view->soundButton, view->musicButton}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getPosition(), Vec2(-320, 355));
    }
    // The skin number changes and the host is not asked to share, so the tap reached the swatch
    // and not a settings button.
    press(view->skinSwatches[2]);
    EXPECT_EQ(Skin_No, 2);
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 0u);
}

// The parameter is the number of the swatch to press.
class SettingsOverSwatches : public SettingsShare, public ::testing::WithParamInterface<int> {};

// The reverse of unfolding over open skin colours: with the settings fully open, choosing the hand
// colour button folds them, and each swatch must then receive its own tap.
TEST_P(SettingsOverSwatches, OpeningTheSkinColoursFoldsTheSettingsSoEachSwatchTakesItsTap) {
    const int swatch = GetParam();
    openHandsView();
    unfold();
    choose(view->handColourButton);
    // The flag and the enabled state change at once; the buttons disappear only after their slide,
    // which the wait below covers.
    EXPECT_FALSE(view->isSettingsOpen);
    for (auto* item : {view->homeButton, view->shareButton, view->soundButton, view->musicButton})
        EXPECT_FALSE(item->isEnabled());
    harness->wait(0.5);  // slid back and hidden
    for (auto* item : {view->homeButton, view->shareButton, view->soundButton, view->musicButton})
        EXPECT_FALSE(item->isVisible());

    press(view->skinSwatches[swatch]);
    // The same view still running rules out Home. The two switches still on rule out sound and
    // music, and the missing host request and log line rule out share.
    ASSERT_EQ(harness->runningLayer<FullView>(), view);
    EXPECT_EQ(Skin_No, swatch);
    EXPECT_TRUE(shows(view->leftHandSprite, game::numbered("MainHand_%d.png", swatch)));
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_TRUE(isMusicOnOff);
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 0u);
    EXPECT_FALSE(harness->logContains("Path is => " + engine::Files::getInstance()->getWritableDirectory()));
}

// The upper end of Range is left out, so this runs swatches 1 to 7.
INSTANTIATE_TEST_SUITE_P(SettingsShare, SettingsOverSwatches, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Swatch" + std::to_string(p.param);
                         });

// Each point of the saved picture that should show what the screen shows there.
#define EXPECT_PICTURE_NEAR(picture, point, colour, tolerance)                               \
    EXPECT_PRED3(near, (picture).at(point), colour, tolerance)                               \
        << "at " << (point).x << "," << (point).y << ": saved " << text((picture).at(point)) \
        << ", expected " << text(colour)

// Takes three readings of the same spots: bare, with nothing open over the hand; live, with the
// ring strip and the settings open; and the saved picture. The picture must match the bare reading
// and differ from the live one, and afterwards the screen must match the live reading again.
TEST_F(SettingsShare, SharedPictureShowsTheHandAndFrameWithoutThePanelsWhichAllComeBack) {
    openHandsView();
    openNail(2);
    paint(3);
    closeNail();  // the nail hints are gone from here on
    openCategory(4);
    choose(view->braceletThumbs[3]);
    openCategory(4);  // closed again
    harness->wait(0.3);
    // The hand as it is, without strips or unfolded settings over it. (The skin colours close as the
    // settings unfold, so they are never in the way of a share.)
    const Vec2 nailSpot = spotOf(nail(true, 2));
    // These spots are sampled now, while nothing covers them. The last four step down from 867.5
    // by 110 each, to 757.5, 647.5, 537.5 and 427.5.
    std::vector<Vec2> covered;  // by the strip, the sub panel, the settings
    for (int i : {1, 5, 8, 12}) covered.push_back(spotOf(view->ringThumbs[i]));
    covered.push_back({384.5f, 170.5f});
    for (int k = 1; k <= 4; ++k) covered.push_back({64.5f, 867.5f - 110.0f * k});  // the unfolded settings
    const std::vector<Rgba> bare = screen(covered);
    const Rgba palm = harness->pixelAt(kPalm);
    // From here on this colour hides the fixture's nail(), so nailSpot has to be worked out above
    // it.
    const Rgba nail = harness->pixelAt(nailSpot);

    openCategory(3);
    unfold();
    harness->wait(0.3);
    std::vector<Vec2> everyUiSpot(std::begin(kOverBackground), std::end(kOverBackground));
    everyUiSpot.insert(everyUiSpot.end(), covered.begin(), covered.end());
    for (int i = 1; i <= 6; ++i) everyUiSpot.push_back(spotOf(view->categoryButtons[i]));
    const std::vector<Rgba> live = screen(everyUiSpot);

    // The tools are hidden for the picture and shown again within this press, so the state can be
    // checked without a wait.
    press(view->shareButton);
    // All back at once, before the picture is even written.
    EXPECT_TRUE(view->ringStrip->isVisible());
    EXPECT_FALSE(view->braceletStrip->isVisible());
    // Tag 1003 goes with category 3: the ring strip is not just visible again but still counts as
    // the open one.
    EXPECT_EQ(view->openCategoryTag, 1003);
    for (engine::Node* node : std::initializer_list<engine::Node*>{view->handSwitchButton, view->applyButton,
                                                                   view->handColourButton, view->subPanel,
                                                                   view->categoryMenu, view->mainBar}) {
        EXPECT_TRUE(node->isVisible());
    }
    for (auto* item : settingsItems()) EXPECT_TRUE(item->isVisible());
    // The frame works the other way round from the tools: it shows in the picture and must be gone
    // from the screen afterwards.
    EXPECT_FALSE(view->shareFrame->isVisible());
    EXPECT_TRUE(harness->logContains("Path is => " + engine::Files::getInstance()->getWritableDirectory()));

    const auto picture = saved();
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->image.width, 768);
    ASSERT_EQ(picture->image.height, 1024);
    // Counted after saved() has waited, because the host is asked only once the picture is
    // written.
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);

    const auto background = asset("Game_Bg_1.png", {384, 512});
    const auto frame = asset("share_Panel.png", {388, 59});
    ASSERT_TRUE(background && frame);
    EXPECT_PICTURE_NEAR(*picture, kPalm, palm, 3);
    // A wide tolerance makes this check stricter: some channel must differ by more than 20, so a
    // slightly shifted background does not pass for the hand.
    EXPECT_FALSE(near(picture->at(kPalm), background->at(kPalm), 20));  // the hand, not the background
    EXPECT_PICTURE_NEAR(*picture, nailSpot, nail, 3);
    for (const Vec2& p : kOverBackground) EXPECT_PICTURE_NEAR(*picture, p, background->at(p), 3);
    for (size_t k = 0; k < covered.size(); ++k) EXPECT_PICTURE_NEAR(*picture, covered[k], bare[k], 3);
    for (const Vec2& p : kOverShareFrame) {
        // The chosen points must be opaque in the frame, or the background would show through and
        // the colour could not be compared with the frame alone.
        ASSERT_EQ(frame->at(p).a, 255);
        EXPECT_PICTURE_NEAR(*picture, p, frame->at(p), 12);
    }
    // Every one of those places looked different on screen: there was something to strip.
    for (size_t k = 0; k < everyUiSpot.size(); ++k) {
        // Guards the test itself: a spot that looks the same in both would prove nothing about
        // hiding the tools.
        EXPECT_FALSE(near(picture->at(everyUiSpot[k]), live[k], 3))
            << "at " << everyUiSpot[k].x << "," << everyUiSpot[k].y;
    }
    EXPECT_EQ(picture->at(kPalm).a, 255);

    // The screen itself is as before, and the host is asked no more.
    harness->wait(0.3);
    // Visible flags alone would not show a tool that came back in the wrong place or colour, so
    // the pixels are read again.
    const std::vector<Rgba> after = screen(everyUiSpot);
    for (size_t k = 0; k < everyUiSpot.size(); ++k) {
        EXPECT_TRUE(near(after[k], live[k], 3)) << "at " << everyUiSpot[k].x << "," << everyUiSpot[k].y;
    }
    harness->wait(0.5);
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
}

// The hints fade in and out by themselves, so the test reads the spots before the first blink,
// then proves that each hint shows at the moment of sharing, and last compares the picture with
// the first reading.
TEST_F(SettingsShare, SharedPictureLeavesTheBlinkingHintsOutWhichBlinkOnAfterwards) {
    openHandsView();
    // Before the first blink: what lies under every hint.
    std::vector<Vec2> hintSpots;
    for (int i = 1; i <= 5; ++i) {
        hintSpots.push_back(spotOf(view->nailHints[i]));
        hintSpots.push_back(spotOf(view->ringHints[i]));
    }
    const std::vector<Rgba> bare = screen(hintSpots);

    openCategory(3);
    choose(view->ringThumbs[5]);  // the ring hints blink
    unfold();
    harness->wait(0.4);  // both kinds of hint well on their way in
    const std::vector<Rgba> live = screen(hintSpots);
    for (size_t k = 0; k < hintSpots.size(); ++k) {
        // Asserted rather than expected: without a visible hint here, the picture would match the
        // bare hand whether or not hints are left out.
        ASSERT_FALSE(near(live[k], bare[k], 3))
            << "no hint shows at " << hintSpots[k].x << "," << hintSpots[k].y;
    }

    press(view->shareButton);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(view->nailHints[i]->isVisible()) << i;
        EXPECT_TRUE(view->ringHints[i]->isVisible()) << i;
    }
    const auto picture = saved();
    ASSERT_TRUE(picture.has_value());
    for (size_t k = 0; k < hintSpots.size(); ++k) EXPECT_PICTURE_NEAR(*picture, hintSpots[k], bare[k], 3);
}

// Forces the save to fail, checks that the failure is logged and the host is not asked, then
// shares again into a working directory to show that one failure does not block the next share.
TEST_F(SettingsShare, AFailedSaveIsLoggedAndNothingIsOffered) {
    openHandsView();
    unfold();
    // A writable directory under a plain file cannot take the picture.
    const std::string blocker = harness->writableDir() + "/blocker";
    std::ofstream(blocker) << "not a directory";
    // The errors this failure causes are announced before it happens, from the directory that
    // cannot be made to the share that was not written.
    harness->expectError("cannot create writable directory " + blocker);
    harness->expectError("cannot save picture " + blocker);
    harness->expectError("share: " + blocker + "/sub/" + kSaved + " was not written");
    engine::Files::getInstance()->setWritableDirectory(blocker + "/sub/");
    press(view->shareButton);
    engine::RenderTexture::waitForPendingSaves();
    harness->wait(0.2);
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 0u);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/sub/" + kSaved));
    bool named = false;
    for (const auto& line : harness->logLines()) {
        // The line has to carry the game's own tag and the full path, so a message from the engine
        // alone is not enough.
        named |=
            line.tag == game::kLogTag && line.message.find(blocker + "/sub/" + kSaved) != std::string::npos;
    }
    EXPECT_TRUE(named) << "no game line names the picture that was not written";
    // The tools must come back even though the picture was never written.
    EXPECT_TRUE(view->mainBar->isVisible());
    EXPECT_TRUE(view->shareButton->isVisible());

    // With a directory that works again, the next share is offered.
    engine::Files::getInstance()->setWritableDirectory(harness->writableDir() + "/");
    harness->wait(0.3);
    press(view->shareButton);
    ASSERT_TRUE(saved().has_value());
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
}

// Shares from inside the nail editor, whose panels must be left out of the picture and be back on
// screen afterwards, with the nail still open.
TEST_F(SettingsShare, ShareWhileANailIsOpenHidesTheEditorsToolsForThePictureOnly) {
    openHandsView();
    openNail(2);
    paint(3);
    openTool(1);
    unfold();
    harness->wait(0.3);
    ASSERT_TRUE(editor->polishPanel1->isVisible());
    const Vec2 nailSpot{382.5f, 520.5f};
    std::vector<Vec2> tools;
    for (int i : {1, 4, 9, 13}) tools.push_back(spotOf(editor->polish1Items[i]));
    const Vec2 switchSpot = spotOf(view->handSwitchButton);
    const Vec2 applySpot = spotOf(view->applyButton);
    const Rgba nail = harness->pixelAt(nailSpot);
    const std::vector<Rgba> liveTools = screen(tools);
    const Rgba liveSwitch = harness->pixelAt(switchSpot);
    const Vec2 toolSpot = spotOf(editor->mainButtons[5]);
    const Rgba liveBar = harness->pixelAt(toolSpot);

    press(view->shareButton);
    // to_string writes a float with six decimals, as in 120.000000, and the logged text has to
    // match it. It also ties the log to the panel's position after the share.
    EXPECT_TRUE(harness->logContains("PaintPanel " + std::to_string(editor->brushPanel->getPositionX())));
    EXPECT_TRUE(view->isEditorOpen());
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             editor->polishPanel1, editor->toolBar, editor->mainMenu, editor->subPanel, editor->brushPanel,
             editor->brushSizeMenu, editor->clipartPanel, view->handSwitchButton, view->applyButton}) {
        EXPECT_TRUE(node->isVisible());
    }
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(editor->clipartButtons[i]->isVisible());
    // Putting the tools back must not turn on what should stay hidden: showing every node again
    // would fail these checks.
    EXPECT_FALSE(editor->sharePanel->isVisible());
    EXPECT_FALSE(editor->polishPanel2->isVisible());
    EXPECT_FALSE(view->handColourButton->isVisible());

    const auto picture = saved();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
    const auto background = asset("Game_Bg_1.png", {384, 512});
    const auto frame = asset("share_Panel.png", {388, 59});
    ASSERT_TRUE(background && frame);
    EXPECT_PICTURE_NEAR(*picture, nailSpot, nail, 3);
    EXPECT_PICTURE_NEAR(*picture, switchSpot, background->at(switchSpot), 3);
    EXPECT_FALSE(near(picture->at(switchSpot), liveSwitch, 3));
    EXPECT_PICTURE_NEAR(*picture, applySpot, background->at(applySpot), 3);
    EXPECT_PICTURE_NEAR(*picture, kSettingsSpot, background->at(kSettingsSpot), 3);
    EXPECT_PICTURE_NEAR(*picture, kOverShareFrame[1], frame->at(kOverShareFrame[1]), 12);
    // For the tool bar and the polish items the test has no bare reading, so it only asks that the
    // picture differs from the live screen there.
    EXPECT_FALSE(near(picture->at(toolSpot), liveBar, 3));
    for (size_t k = 0; k < tools.size(); ++k) EXPECT_FALSE(near(picture->at(tools[k]), liveTools[k], 3));
}

// One screen size with what is expected on it: whether it counts as tall, and the settings
// button's y in its parent's coordinates.
struct Screen {
    const char* name;
    int width;
    int height;
    bool tall;
    float settingsY;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Screen& c, std::ostream* os) {
    *os << c.name;
}

class SettingsPosition : public SettingsShare, public ::testing::WithParamInterface<Screen> {};

// The distance between buttons stays 110 on both screens; only the start moves. On the tall one
// they stop at 325, 215, 105 and -5, counting down from 435.
TEST_P(SettingsPosition, TheSettingsButtonSitsHigherOnATallScreenAndUnfoldsByTheSameSteps) {
    const Screen& s = GetParam();
    HarnessOptions options;
    options.width = s.width;
    options.height = s.height;
    openHandsView(options);
    // Checked first, because the expected positions hold only if the screen was recognised as tall
    // or not.
    ASSERT_EQ(isIphone5, s.tall);
    EXPECT_EQ(view->settingsButton->getPosition(), Vec2(-320, s.settingsY));
    EXPECT_EQ(view->musicButton->getPosition(), Vec2(-320, s.settingsY));
    unfold();  // through the touch path, so the squeeze is honoured
    // Starts at 1, since index 0 is the settings button itself, which does not move.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(settingsItems()[static_cast<size_t>(k)]->getPosition(),
                  Vec2(-320, s.settingsY - 110.0f * k));
    }
}

// The tall screen's settings button sits 435 - 355 = 80 higher than the tablet's.
INSTANTIATE_TEST_SUITE_P(SettingsShare, SettingsPosition,
                         ::testing::Values(Screen{"Tablet", 768, 1024, false, 355},
                                           Screen{"TallPhone", 720, 1280, true, 435}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace glimmora::test
