/*
 * Checks the views and the translation of window events into engine input. The first tests draw
 * into a headless view and look at its pixels, its depth and stencil bits and its behaviour when
 * creation fails. The later ones build SDL events by hand, feed them to WindowInput together with
 * a window size, and compare what the view has queued. Those need neither a window nor a graphics
 * context.
 */
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <utility>

#include "RenderFixture.h"
#include "engine/events/Listener.h"
#include "engine/scene/Sprite.h"
#include "engine/view/WindowView.h"

namespace rendertest {
namespace {

using engine::InputEvent;
using engine::TouchPhase;

using HeadlessViewTest = RenderTest;

TEST_F(HeadlessViewTest, FrameIsReadTopRowFirstAndShowsTheDesignAreaWithExactFit) {
    writePicture("dot.png", solidPicture(64, 64, kRed));
    view->setFrameSize(384, 256);  // half the width, a quarter of the height of the design area
    auto corner = engine::Sprite::create("dot.png");
    corner->setAnchorPoint(Vec2(0, 1));
    // With a top left anchor at y 1024, the dot fills the top left 64 by 64 of the design area.
    corner->setPosition(0, 1024);
    runScene()->addChild(corner);
    drawFrame();

    const Frame frame = Frame::read(*view);
    ASSERT_EQ(frame.width, 384);
    ASSERT_EQ(frame.height, 256);
    const auto pixel = [&](int x, int y) { return frame.pixel(x, y); };
    EXPECT_THAT(pixel(0, 0), IsColor(kRed, 0));
    // The frame shrinks x by 2 and y by 4, so the dot becomes 32 by 16 pixels. This is its last
    // pixel; (32, 8) and (8, 16) are the first ones outside. Black at (0, 255) shows that the rows
    // do not start at the bottom.
    EXPECT_THAT(pixel(31, 15), IsColor(kRed, 0));
    EXPECT_THAT(pixel(32, 8), IsColor(kBlack, 0));
    EXPECT_THAT(pixel(8, 16), IsColor(kBlack, 0));
    EXPECT_THAT(pixel(0, 255), IsColor(kBlack, 0));
}

// Sprites need colour alone; depth and stencil come when asked for and stay through a resize.
TEST_F(HeadlessViewTest, FrameGetsDepthAndStencilOnlyWhenAskedAndKeepsThemThroughAResize) {
    // The queries answer for whichever context is current, so the view is made current first.
    // Starting from -1 keeps a query that wrote nothing from passing as 0 bits.
    const auto bitsOfFrame = [&] {
        view->makeCurrent();
        GLint depth = -1;
        GLint stencil = -1;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        glGetIntegerv(GL_STENCIL_BITS, &stencil);
        return std::pair{depth, stencil};
    };
    EXPECT_EQ(bitsOfFrame(), std::pair(0, 0));
    ASSERT_TRUE(view->useDepthStencil());
    const auto [depth, stencil] = bitsOfFrame();
    EXPECT_GE(depth, 16);
    EXPECT_EQ(stencil, 8);
    // Compared with the exact bits found before, so a resize that picked another depth format
    // would fail too.
    view->setFrameSize(384, 256);
    EXPECT_EQ(bitsOfFrame(), std::pair(depth, stencil));

    writePicture("dot.png", solidPicture(64, 64, kRed));
    auto dot = engine::Sprite::create("dot.png");
    dot->setPosition(384, 512);
    runScene()->addChild(dot);
    drawFrame();
    // The centre of the design area, (384, 512), halves across and quarters down to pixel (192,
    // 128).
    EXPECT_THAT(Frame::read(*view).pixel(192, 128), IsColor(kRed, 0));
}

TEST_F(HeadlessViewTest, RefusesAFrameWithoutPixels) {
    // A width of zero yields a null view and one error line that names the view.
    EXPECT_EQ(engine::HeadlessView::create("empty", 0, 1024), nullptr);
    EXPECT_EQ(log.errorsMentioning("\"empty\""), 1u);
}

TEST_F(HeadlessViewTest, WindowWithoutAGLVideoDriverFailsWithAnErrorLine) {
    // The dummy driver opens no real windows and offers no GL. The final 1 replaces a driver
    // already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(engine::WindowView::create("window", 768, 1024, "Glimmora"), nullptr);
    EXPECT_EQ(log.errorsMentioning("\"window\""), 1u);
}

// SDL_Event is a union, so the coordinates go into the member that matches the type. Everything
// else starts at zero, which leaves the event marked as coming from an ordinary mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// A mouse event SDL made from a finger.
SDL_Event mouseFromFinger(Uint32 type, int x, int y) {
    // SDL marks such events with SDL_TOUCH_MOUSEID in the field "which"; that mark is the only
    // difference from mouse().
    SDL_Event e = mouse(type, x, y);
    if (type == SDL_MOUSEMOTION)
        e.motion.which = SDL_TOUCH_MOUSEID;
    else
        e.button.which = SDL_TOUCH_MOUSEID;
    return e;
}

// A finger on the touch screen, at a fraction of the window.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    // The default device number only has to differ from SDL_MOUSE_TOUCHID, which marks touches
    // that SDL made from the mouse.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A repeat other than 0 means the key is being held down, not pressed anew.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowClosed() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return e;
}

// Id 0 is the mouse; in the expected lists fingers are numbered from 1.
InputEvent touch(TouchPhase phase, float x, float y, int id = 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.viewPoint = Vec2(x, y);
    e.touchId = id;
    return e;
}

// Fingers 101 to 110 go down in turn, then only 110, the tenth, goes up.
std::vector<SDL_Event> tenFingersDownAndUp() {
    std::vector<SDL_Event> events;
    for (SDL_FingerID f = 1; f <= 10; ++f) events.push_back(finger(SDL_FINGERDOWN, 100 + f, 0.5f, 0.5f));
    events.push_back(finger(SDL_FINGERUP, 110, 0.5f, 0.5f));
    return events;
}

// Nine ids are given out, so neither the press nor the release of the tenth finger shows up. The
// middle of the 384 by 512 window, (192, 256), doubles to (384, 512).
std::vector<InputEvent> nineTouchesBegun() {
    std::vector<InputEvent> touches;
    for (int id = 1; id <= 9; ++id) touches.push_back(touch(TouchPhase::Began, 384, 512, id));
    return touches;
}

InputEvent backKey(bool pressed) {
    InputEvent e;
    e.kind = pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
    e.keyCode = engine::kKeyBack;
    return e;
}

// A shortcut comes whole, pressed and released, at the letter's press.
std::vector<InputEvent> shortcut(int code, int times = 1) {
    std::vector<InputEvent> events;
    // The same event is pushed twice with only its kind changed, so press and release carry the
    // same key code.
    for (int k = 0; k < times; ++k) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyPressed;
        e.keyCode = code;
        events.push_back(e);
        e.kind = InputEvent::Kind::KeyReleased;
        events.push_back(e);
    }
    return events;
}

// Matches the shortcut case: Ctrl+Z, its repeat and Ctrl+Z with the right Ctrl make three undos,
// Ctrl+Shift+Z and Ctrl+Y two redos. Plain Z, Shift+Y and Ctrl+X add nothing.
std::vector<InputEvent> threeUndosAndTwoRedos() {
    std::vector<InputEvent> events = shortcut(engine::kKeyUndo, 3);
    for (const InputEvent& e : shortcut(engine::kKeyRedo, 2)) events.push_back(e);
    return events;
}

InputEvent quit() {
    InputEvent e;
    e.kind = InputEvent::Kind::Quit;
    return e;
}

struct InputCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<InputEvent> expected;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowInputTest : public ::testing::TestWithParam<InputCase> {};

// The window is shown at half the frame size, so every point doubles.
TEST_P(WindowInputTest, BecomesTouchesKeysAndQuitInFramePixels) {
    auto view = engine::View::withoutContext("input", 768, 1024);
    // One object takes the whole sequence, because the meaning of an event depends on earlier
    // ones: a motion is a touch only while the button is down, and a finger keeps the id it got
    // when it went down.
    engine::WindowInput input;
    for (const SDL_Event& event : GetParam().events) input.handle(event, *view, 384, 512);
    const auto queued = view->takeQueuedInput();
    // Stops here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(queued.size(), GetParam().expected.size());
    for (size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        const InputEvent& want = GetParam().expected[i];
        EXPECT_EQ(queued[i].kind, want.kind);
        // Only the fields that belong to the kind are compared: touches have no key, and keys have
        // no point.
        if (want.kind == InputEvent::Kind::Touch) {
            EXPECT_EQ(queued[i].phase, want.phase);
            EXPECT_EQ(queued[i].touchId, want.touchId);
            EXPECT_EQ(queued[i].viewPoint, want.viewPoint);
        } else {
            EXPECT_EQ(queued[i].keyCode, want.keyCode);
        }
    }
}

// In the finger case, 71 gets id 1 and 72 gets id 2. Lifting 71 frees id 1, so 73 takes it while
// 72 keeps 2. The mouse stays at 0 throughout. In the back key case the repeated Escape is
// dropped, and Escape, Backspace and the platform's back key all come out as the same key.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowInputTest,
    ::testing::Values(
        InputCase{"press_drag_release",
                  {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 30, 40),
                   mouse(SDL_MOUSEBUTTONUP, 35, 45)},
                  {touch(TouchPhase::Began, 20, 40), touch(TouchPhase::Moved, 60, 80),
                   touch(TouchPhase::Ended, 70, 90)}},
        InputCase{"hovering_and_other_buttons_are_no_touch",
                  {mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
                   mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEBUTTONUP, 5, 5)},
                  {}},
        InputCase{
            "back_keys_without_repeats",
            {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
             key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_a)},
            {backKey(true), backKey(false), backKey(true), backKey(false)}},
        InputCase{"closing_the_window_quits", {windowClosed()}, {quit()}},
        InputCase{"ctrl_z_undoes_with_its_repeats_ctrl_shift_z_and_ctrl_y_redo",
                  {key(SDL_KEYDOWN, SDLK_z, 0, KMOD_LCTRL), key(SDL_KEYDOWN, SDLK_z, 1, KMOD_LCTRL),
                   key(SDL_KEYUP, SDLK_z, 0, KMOD_LCTRL), key(SDL_KEYDOWN, SDLK_z, 0, KMOD_RCTRL),
                   key(SDL_KEYDOWN, SDLK_z, 0, KMOD_LCTRL | KMOD_LSHIFT),
                   key(SDL_KEYDOWN, SDLK_y, 0, KMOD_RCTRL), key(SDL_KEYDOWN, SDLK_z),
                   key(SDL_KEYDOWN, SDLK_y, 0, KMOD_LSHIFT), key(SDL_KEYDOWN, SDLK_x, 0, KMOD_LCTRL)},
                  threeUndosAndTwoRedos()},
        InputCase{"fingers_take_the_lowest_free_ids_beside_the_mouse",
                  {finger(SDL_FINGERDOWN, 71, 0.25f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
                   finger(SDL_FINGERDOWN, 72, 0.5f, 0.25f), finger(SDL_FINGERUP, 71, 0.25f, 0.75f),
                   finger(SDL_FINGERDOWN, 73, 0.75f, 0.5f), finger(SDL_FINGERMOTION, 72, 0.5f, 0.5f),
                   mouse(SDL_MOUSEBUTTONUP, 10, 20)},
                  {touch(TouchPhase::Began, 192, 512, 1), touch(TouchPhase::Began, 20, 40),
                   touch(TouchPhase::Began, 384, 256, 2), touch(TouchPhase::Ended, 192, 768, 1),
                   touch(TouchPhase::Began, 576, 512, 1), touch(TouchPhase::Moved, 384, 512, 2),
                   touch(TouchPhase::Ended, 20, 40)}},
        InputCase{"mouse_events_made_from_fingers_and_fingers_made_from_the_mouse_are_skipped",
                  {mouseFromFinger(SDL_MOUSEBUTTONDOWN, 10, 20), mouseFromFinger(SDL_MOUSEMOTION, 30, 40),
                   mouseFromFinger(SDL_MOUSEBUTTONUP, 30, 40),
                   finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                   finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
                  {}},
        InputCase{"a_tenth_finger_is_not_passed_on", tenFingersDownAndUp(), nineTouchesBegun()}),
    [](const auto& p) { return caseName(p.param.name); });

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// A window wider than the picture's shape shows it centred with bars; clicks map through the bars.
TEST(WindowInputLetterbox, ClicksMapThroughTheCentredPicture) {
    auto view = engine::View::withoutContext("input", 768, 1024);
    engine::WindowInput input;
    // The height sets the scale, 512 / 1024 = 0.5, so the picture is 384 wide and (600 - 384) / 2
    // = 108 is left on each side. Taking off the bar leaves (10, 20), which doubles to (20, 40).
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 108 + 10, 20), *view, 600, 512);  // bars of 108 each side
    // The far corner of the picture: 492 - 108 = 384 doubles to 768, and 512 to 1024.
    input.handle(mouse(SDL_MOUSEBUTTONUP, 108 + 384, 512), *view, 600, 512);
    const auto queued = view->takeQueuedInput();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].viewPoint, engine::Vec2(20, 40));
    EXPECT_EQ(queued[1].viewPoint, engine::Vec2(768, 1024));
}

}  // namespace
}  // namespace rendertest
