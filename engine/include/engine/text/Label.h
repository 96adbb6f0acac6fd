#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

// Text in a TrueType font. The glyphs are drawn white into the label's texture and tinted by the node's
// colour, so setColor picks the text colour. Lines break at "\n".
//
// Without fixed dimensions the content size is the text's size: the widest line by the number of lines
// times the font's line height. A dimension above zero fixes that side: lines wrap at spaces to a fixed
// width, and the text block sits in a fixed box by the alignments (what does not fit is cut off).
//
// A font that cannot be loaded logs one error line when it is set; the label then has no pixels and a
// zero size until a usable font is set.
class Label : public Sprite {
  public:
    // fontFile is an asset name; fontSize is the TTF size in design units.
    static RefPtr<Label> create(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                HorizontalAlign hAlignment = HorizontalAlign::Left,
                                VerticalAlign vAlignment = VerticalAlign::Top);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    // True once the font file has been loaded.
    bool hasFont() const { return fontLoaded_; }

    // Non-positive or non-finite sizes are refused with an error line.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }

    // The sizes the label would use with a bitmap font or with the system font. A TTF label keeps them
    // for whoever reads them back and goes on drawing at its TTF size; nothing resets them.
    void setBitmapFontSize(float size) { bitmapFontSize_ = size; }
    float getBitmapFontSize() const { return bitmapFontSize_; }
    void setSystemFontSize(float size) { systemFontSize_ = size; }
    float getSystemFontSize() const { return systemFontSize_; }

  protected:
    Label();
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions, HorizontalAlign hAlignment, VerticalAlign vAlignment);

  private:
    void loadFont();
    // Lays the text out again and replaces the texture and the content size.
    void rebuild();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0.0f;
    Size dimensions_;
    HorizontalAlign hAlignment_ = HorizontalAlign::Left;
    VerticalAlign vAlignment_ = VerticalAlign::Top;
    float bitmapFontSize_ = 0.0f;
    float systemFontSize_ = 0.0f;
    bool fontLoaded_ = false;
};

}  // namespace engine
