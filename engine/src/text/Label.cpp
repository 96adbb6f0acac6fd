/*
 * Turns a string, a font and a box into a texture for a node to draw. The setters return early on
 * an unchanged value and otherwise go through rebuild, which gets coverage from text::renderText,
 * widens it to RGBA and sets both texture and content size. A font that fails to open is logged
 * and remembered in fontLoaded_, so later rebuilds produce an empty label.
 */
#include "engine/text/Label.h"

#include <cmath>

#include "engine/base/Log.h"
#include "text/TextRaster.h"

namespace engine {
namespace {
constexpr const char* kTag = "label";
}

RefPtr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, HorizontalAlign hAlignment, VerticalAlign vAlignment) {
    RefPtr<Label> label(new Label());
    if (!label->initWithFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) return nullptr;
    return label;
}

Label::Label() = default;

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, HorizontalAlign hAlignment, VerticalAlign vAlignment) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontFile_ = fontFile;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Infinity would pass the > 0 test alone, so finiteness is checked too.
    if (std::isfinite(fontSize) && fontSize > 0.0f) {
        fontSize_ = fontSize;
    } else {
        ENGINE_LOGE(kTag, "font size %f is not a positive size; the label stays empty",
                    static_cast<double>(fontSize));
    }
    bitmapFontSize_ = fontSize_;
    systemFontSize_ = fontSize_;
    // Must run before rebuild, which reads fontLoaded_.
    loadFont();
    rebuild();
    // A label with a bad font is still a node the game can place; it just shows nothing.
    return true;
}

void Label::loadFont() {
    std::string error;
    fontLoaded_ = text::findFace(fontFile_, error) != nullptr;
    if (!fontLoaded_)
        ENGINE_LOGE(kTag, "font \"%s\": %s; the label shows no text", fontFile_.c_str(), error.c_str());
}

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontFile(const std::string& fontFile) {
    // The same name is tried again if its last load failed, so a font that has since become
    // readable is picked up.
    if (fontFile == fontFile_ && fontLoaded_) return;
    fontFile_ = fontFile;
    loadFont();
    rebuild();
}

void Label::setFontSize(float fontSize) {
    if (!std::isfinite(fontSize) || fontSize <= 0.0f) {
        ENGINE_LOGE(kTag, "setFontSize: %f is not a positive size; keeping %f", static_cast<double>(fontSize),
                    static_cast<double>(fontSize_));
        return;
    }
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    rebuild();
}

void Label::rebuild() {
    std::string error;
    // Looked up anew on each rebuild because the cache key includes the current asset source; a
    // null result here simply leaves the image empty.
    FT_Face face = fontLoaded_ ? text::findFace(fontFile_, error) : nullptr;
    text::TextImage image;
    if (face) image = text::renderText(face, text_, {fontSize_, dimensions_, hAlignment_, vAlignment_});

    if (image.coverage.empty()) {
        setTexture(RefPtr<Texture>());
    } else {
        // White glyphs with premultiplied alpha: the node colour tints them when drawn.
        std::vector<uint8_t> rgba(image.coverage.size() * 4);
        for (size_t i = 0; i < image.coverage.size(); ++i) {
            const uint8_t c = image.coverage[i];
            // Coverage 128 becomes (128, 128, 128, 128), which is white at about half alpha.
            rgba[i * 4 + 0] = c;
            rgba[i * 4 + 1] = c;
            rgba[i * 4 + 2] = c;
            rgba[i * 4 + 3] = c;
        }
        setTexture(Texture::fromPixels(std::move(rgba), image.width, image.height));
    }
    // Set even when there is no texture: empty text in a box 200 wide with height 0 gives a
    // content size of 200 by 0.
    setContentSize(Size(static_cast<float>(image.width), static_cast<float>(image.height)));
}

}  // namespace engine
