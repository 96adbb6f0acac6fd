/*
 * Writes each message box request to the log and, when the mode allows it, also puts an overlay
 * node on the running scene. showMessageBox logs first, asks wantsOverlay, which reads the shared
 * mode, and then has MessageBoxOverlay build itself from its text. The scene holds the finished
 * overlay until a touch or a timer detaches it. Without a running scene the log line is all that
 * remains of the request.
 */
#include "engine/app/MessageBox.h"

#include <algorithm>
#include <limits>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace engine {
namespace {

MessageBoxMode gMode = MessageBoxMode::Auto;

constexpr const char* kFont = "font64.ttf";
constexpr float kShownSeconds = 4.0f;
constexpr float kMargin = 24.0f;
constexpr int kOverlayZOrder = std::numeric_limits<int>::max();

// A plain rectangle: one white texel stretched and tinted.
RefPtr<Sprite> makeRectangle(const Size& size, const Rgb& color, uint8_t opacity) {
    RefPtr<Sprite> rect = Sprite::fromTexture(Texture::fromPixels({255, 255, 255, 255}, 1, 1));
    if (!rect) return nullptr;
    // The texture is one texel by one, so the scale factors are the wanted width and height
    // themselves.
    rect->setScale(size.width, size.height);
    rect->setColor(color);
    rect->setOpacity(opacity);
    return rect;
}

// Title and message on a panel over a shade, above everything else in the scene. It takes every touch
// while shown, as a phone's alert does, and goes away at the end of a tap or after a few seconds.
class MessageBoxOverlay : public Node {
  public:
    static RefPtr<MessageBoxOverlay> create(const std::string& message, const std::string& title) {
        RefPtr<MessageBoxOverlay> overlay(new MessageBoxOverlay());
        if (!overlay->build(message, title)) return nullptr;
        return overlay;
    }

  private:
    bool build(const std::string& message, const std::string& title) {
        setDrawing(Drawing::Nothing);
        const Size window = Director::getInstance()->getDesignSize();
        setContentSize(window);
        setCascadeOpacityEnabled(true);

        // A window 600 wide gives a panel of 510 and text 462 wide; at 800, 85% would be 680, so
        // the 620 limit applies and the text gets 572.
        const float panelWidth = std::min(window.width * 0.85f, 620.0f);
        const Size textBox(panelWidth - 2 * kMargin, 0.0f);
        RefPtr<Label> titleLabel = Label::create(title, kFont, 28.0f, textBox, HorizontalAlign::Center);
        RefPtr<Label> messageLabel = Label::create(message, kFont, 32.0f, textBox, HorizontalAlign::Center);
        // Checked before the listener and the timer are set up, so a failed build leaves neither
        // behind; create then returns null and no overlay is shown.
        if (!titleLabel || !messageLabel) return false;
        const float titleHeight = titleLabel->getContentSize().height;
        const float messageHeight = messageLabel->getContentSize().height;
        // Three margins: above the title, between the texts and below the message. With heights 30
        // and 80 the panel is 182 high.
        const float panelHeight = titleHeight + messageHeight + 3 * kMargin;

        const Vec2 centre(window.width / 2, window.height / 2);
        // A shade or panel that cannot be made is skipped, and the texts are still shown.
        if (RefPtr<Sprite> shade = makeRectangle(window, colors::kBlack, 120)) {
            shade->setPosition(centre);
            addChild(shade);
        }
        if (RefPtr<Sprite> panel = makeRectangle(Size(panelWidth, panelHeight), Rgb{252, 247, 250}, 245)) {
            panel->setPosition(centre);
            addChild(panel);
        }
        const float top = centre.y + panelHeight / 2;
        titleLabel->setColor(Rgb{120, 40, 100});
        titleLabel->setPosition(centre.x, top - kMargin - titleHeight / 2);
        addChild(titleLabel);
        messageLabel->setColor(Rgb{40, 30, 40});
        // Positions are centres. With heights 30 and 80, top is 91 above the centre and the
        // message sits 27 below it, so its lower edge at -67 leaves one margin above the panel's
        // edge at -91.
        messageLabel->setPosition(centre.x, top - 2 * kMargin - titleHeight - messageHeight / 2);
        addChild(messageLabel);

        auto listener = TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](Touch*) { return true; };
        listener->onTouchEnded = [this](Touch*) { dismiss(); };
        Director::getInstance()->getDispatcher()->addListener(listener, this);
        scheduleOnce([this](float) { dismiss(); }, kShownSeconds, "dismiss");
        return true;
    }

    void dismiss() {
        // Both the touch and the timer end here; the parent check makes a call on an overlay
        // already detached do nothing.
        if (getParent()) detach();
    }
};

bool wantsOverlay() {
    switch (gMode) {
        case MessageBoxMode::LogOnly:
            return false;
        case MessageBoxMode::Overlay:
            return true;
        case MessageBoxMode::Auto:
            break;
    }
    // Auto needs a director with a view that is on screen; if either is absent, the answer is no
    // and the request is only logged.
    Director* director = Director::existingInstance();
    View* view = director ? director->getView() : nullptr;
    return view && view->isOnScreen();
}

}  // namespace

void setMessageBoxMode(MessageBoxMode mode) {
    gMode = mode;
}

MessageBoxMode getMessageBoxMode() {
    return gMode;
}

void showMessageBox(const std::string& message, const std::string& title) {
    ENGINE_LOGI("message box", "title \"%s\", message \"%s\"", title.c_str(), message.c_str());
    if (!wantsOverlay()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (RefPtr<MessageBoxOverlay> overlay = MessageBoxOverlay::create(message, title)) {
        scene->addChild(overlay, kOverlayZOrder);
    }
}

}  // namespace engine
