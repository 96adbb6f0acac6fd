#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/view/View.h"

union SDL_Event;

namespace engine {

// SDL events as a phone would deliver them: the left mouse button as touch 0 and the fingers on a
// touch screen as touches 1 to 9, each the lowest id free when it comes down (in frame pixels, mapped
// back through the letterboxed picture, so a press on a black bar lands outside the frame; fingers
// beyond those are not passed on, nor the mouse events SDL makes from fingers), Escape, Backspace and
// the Android back key as the back key, closing the window as quit, minimising and restoring it as the
// app going to the background and coming back.
class WindowInput {
  public:
    static constexpr int kMostTouches = 10;

    // windowWidth/windowHeight: the window's size in SDL's window coordinates.
    void handle(const SDL_Event& event, View& view, int windowWidth, int windowHeight);

  private:
    bool pressed_ = false;
    bool minimized_ = false;
    std::map<int64_t, int> fingers_;  // SDL's finger id: touch id
};

// A window over SDL2 with an OpenGL ES 2.0 context. The game draws into a framebuffer of the frame
// size, which each swap letterboxes into the window: the frame keeps its shape, as large as fits and
// centred, with black bars beside or above and below it. Reading a frame back works as headless. That
// framebuffer is the frame kept from one frame to the next, so redrawing only what changed needs nothing
// of the window's own back buffer (buffer age, preserved swaps): each swap copies the frame whole.
class WindowView : public View {
  public:
    // Null (and an error line saying why) when no window or context can be made.
    static RefPtr<WindowView> create(const std::string& name, int widthPx, int heightPx,
                                     const std::string& title);
    ~WindowView() override;

    bool hasContext() const override;
    bool isOnScreen() const override { return hasContext(); }
    void makeCurrent() override;
    void swapBuffers() override;
    void keepFrame() override;
    bool keepsFrame() const override;
    uint64_t getFrameGeneration() const override;
    void pollEvents() override;
    void setFrameSize(float widthPx, float heightPx) override;
    bool useDepthStencil() override;
    Image readPixels() override;
    // The window stays; its context goes and a new one is made for it.
    bool renewContext() override;

  private:
    explicit WindowView(const std::string& name);
    bool init(int widthPx, int heightPx, const std::string& title);
    bool makeContext(int widthPx, int heightPx);

    struct Window;
    std::unique_ptr<Window> window_;
    WindowInput input_;
};

}  // namespace engine
