/*
 * Formats the last frame's time, draw calls and sprite count as three lines and draws them in the
 * corner. The label is made on the first draw and reused afterwards. Its measured size sets how
 * far the backing reaches, and the backing is drawn before the label so that the text lies on top.
 */
#include "app/StatsCorner.h"

#include <cstdio>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
constexpr const char* kFont = "font64.ttf";
constexpr float kFontSize = 22.0f;
constexpr float kMargin = 4.0f;
constexpr float kPadding = 4.0f;
}  // namespace

void StatsCorner::draw(Renderer* renderer, const Director::FrameStats& last) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.1f ms\n%u draws\n%u sprites", last.seconds * 1000.0,
                  last.drawCalls, last.sprites);
    text_ = buffer;
    if (!label_) {
        label_ = Label::create(text_, kFont, kFontSize);
        label_->setAnchorPoint(Vec2(0.0f, 0.0f));
        label_->setPosition(Vec2(kMargin + kPadding, kMargin + kPadding));
    } else {
        label_->setText(text_);
    }
    // Without its font the label has no size; the backing alone still marks the corner.
    const Size size = label_->getContentSize();
    // Text 100 wide starts at 8 and ends at 108, so right is 112; with no width, 66 stands in for
    // it.
    const float right = kMargin + kPadding * 2 + (size.width > 0 ? size.width : 3 * kFontSize);
    const float top = kMargin + kPadding * 2 + (size.height > 0 ? size.height : kFontSize);
    const Rgba backing{0, 0, 0, 176};
    Quad quad;
    quad.bottomLeft = {Vec2(kMargin, kMargin), Vec2(0, 0), backing};
    quad.bottomRight = {Vec2(right, kMargin), Vec2(1, 0), backing};
    quad.topLeft = {Vec2(kMargin, top), Vec2(0, 1), backing};
    quad.topRight = {Vec2(right, top), Vec2(1, 1), backing};
    renderer->drawQuad(nullptr, BlendFunc::premultiplied(), quad);
    label_->visit(renderer, AffineTransform::identity());
}

}  // namespace engine
