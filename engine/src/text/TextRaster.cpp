/*
 * Lays out UTF-8 text with a FreeType face and paints it into one 8-bit coverage image. renderText
 * sets the face size, decodes the text, splits it at newlines, wraps each paragraph if the box has
 * a width, renders the lines to glyph bitmaps, and then copies those into the aligned box.
 * Horizontal pen positions are kept in 26.6 fixed point (64 units per pixel) and rounded only when
 * a glyph is placed or a width is taken. The size is state on the face itself, so it must be set
 * before any measuring or rendering.
 */
#include "text/TextRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Malformed sequences become U+FFFD, one per offending byte.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= static_cast<size_t>(extra); ++k) {
            // Past the end of the text this reads as 0, which fails the continuation test below,
            // so a truncated sequence is handled like a malformed one.
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Step over the lead byte only, so valid text right after it survives: C3 41 gives
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Returns at least one part, even for empty text, which wrap relies on when it takes
// words.front(). Neighbouring separators give empty parts, so blank lines and repeated spaces are
// preserved.
std::vector<std::u32string> splitAt(const std::u32string& text, char32_t separator) {
    std::vector<std::u32string> parts(1);
    for (char32_t c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

// Rounds 26.6 units up to whole pixels: 64 gives 1, 65 gives 2.
int pixelsUp(FT_Pos value26) {
    return static_cast<int>((value26 + 63) >> 6);
}

struct PlacedGlyph {
    int x = 0;  // left edge, from the line's start
    int y = 0;  // top edge, from the line's top
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

struct RenderedLine {
    int width = 0;
    std::vector<PlacedGlyph> glyphs;
};

// Measures, wraps and renders lines at whatever size the face currently has. measure and render
// must advance the pen by the same rules, or lines would wrap at widths that differ from what is
// drawn.
class Typesetter {
  public:
    explicit Typesetter(FT_Face face) : face_(face), kerning_(FT_HAS_KERNING(face)) {}

    // Pen advance of a line in 26.6 units, kerning included.
    FT_Pos measure(const std::u32string& line) {
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        for (char32_t c : line) {
            const FT_UInt index = FT_Get_Char_Index(face_, c);
            pen += kerning(previous, index);
            if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) == 0) pen += face_->glyph->advance.x;
            previous = index;
        }
        return pen;
    }

    // Greedy: as many space-separated words per line as fit; a word wider than the line stands alone.
    std::vector<std::u32string> wrap(const std::u32string& paragraph, FT_Pos maxWidth) {
        std::vector<std::u32string> lines;
        const std::vector<std::u32string> words = splitAt(paragraph, U' ');
        std::u32string current = words.front();
        for (size_t i = 1; i < words.size(); ++i) {
            // The whole candidate is measured again so that kerning around the joining space
            // counts. When it does not fit, that space is dropped at the break.
            std::u32string candidate = current + U' ' + words[i];
            if (measure(candidate) <= maxWidth) {
                current = std::move(candidate);
            } else {
                lines.push_back(std::move(current));
                current = words[i];
            }
        }
        lines.push_back(std::move(current));
        return lines;
    }

    RenderedLine render(const std::u32string& line, int ascender) {
        RenderedLine out;
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        for (char32_t c : line) {
            const FT_UInt index = FT_Get_Char_Index(face_, c);
            pen += kerning(previous, index);
            previous = index;
            // A glyph that fails to load is skipped without an advance, as in measure.
            if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face_->glyph;
            PlacedGlyph glyph;
            // The pen is rounded to the nearest pixel: 100 units gives (100 + 32) >> 6 = 2.
            // bitmap_left may be negative, so a glyph can start left of its pen.
            glyph.x = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline while y counts down from the line's top:
            // ascender 20 and bitmap_top 15 give y = 5.
            glyph.y = ascender - slot->bitmap_top;
            // The face has one glyph slot that the next load overwrites, so the pixels must be
            // copied now.
            copyBitmap(slot->bitmap, glyph);
            pen += slot->advance.x;
            out.width = std::max(out.width, glyph.x + glyph.width);
            // A space has no pixels and is not stored, but its advance has already moved the pen.
            if (glyph.width > 0 && glyph.height > 0) out.glyphs.push_back(std::move(glyph));
        }
        // The width covers both glyphs that reach past the pen and advances without pixels, such
        // as trailing spaces.
        out.width = std::max(out.width, pixelsUp(pen));
        return out;
    }

  private:
    FT_Pos kerning(FT_UInt left, FT_UInt right) const {
        // Index 0 stands for the start of a line or a character the font lacks; neither is kerned.
        if (!kerning_ || left == 0 || right == 0) return 0;
        FT_Vector delta{};
        if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
        return delta.x;
    }

    static void copyBitmap(const FT_Bitmap& bitmap, PlacedGlyph& glyph) {
        const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        // Other pixel modes leave the glyph at zero size, so render drops it but still advances.
        if (!gray && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        for (int row = 0; row < glyph.height; ++row) {
            // Rows are pitch bytes apart, which can differ from the width because of padding or
            // bit packing.
            const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* dst =
                glyph.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.width);
            for (int col = 0; col < glyph.width; ++col) {
                // Mono bitmaps hold eight pixels per byte, highest bit first: column 10 is bit 5
                // of byte 1, and becomes 0 or 255.
                dst[col] = gray ? src[col] : ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255;
            }
        }
    }

    FT_Face face_;
    bool kerning_;
};

// A side of zero or less means "fit the text"; a fixed side is rounded up, so 100.2 gives 101.
int boxSide(float fixed, int natural) {
    return fixed > 0.0f ? static_cast<int>(std::ceil(fixed)) : natural;
}

// The offset goes negative when the content is larger than the box: centring 130 in 100 gives -15,
// so both sides are cut equally.
int alignOffset(int box, int content, HorizontalAlign alignment) {
    switch (alignment) {
        case HorizontalAlign::Left:
            return 0;
        case HorizontalAlign::Center:
            return (box - content) / 2;
        case HorizontalAlign::Right:
            return box - content;
    }
    return 0;
}

int alignOffset(int box, int content, VerticalAlign alignment) {
    switch (alignment) {
        case VerticalAlign::Top:
            return 0;
        case VerticalAlign::Center:
            return (box - content) / 2;
        case VerticalAlign::Bottom:
            return box - content;
    }
    return 0;
}

}  // namespace

TextImage renderText(FT_Face face, const std::string& utf8, const TextStyle& style) {
    TextImage image;
    // Written as a negated comparison so that NaN is rejected as well.
    if (!face || !(style.fontSize > 0.0f)) return image;
    // Faces are shared through the cache, so another label may have left a different size set. At
    // 72 dpi a point equals a pixel: size 12.5 is passed as 800.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(style.fontSize * 64.0f)), 72, 72) !=
        0) {
        return image;
    }
    const int ascender = pixelsUp(face->size->metrics.ascender);
    const int lineHeight = pixelsUp(face->size->metrics.height);

    Typesetter typesetter(face);
    std::vector<std::u32string> lines;
    // Empty text yields no lines and so no height, whereas a single newline yields two empty
    // lines.
    if (!utf8.empty()) {
        const FT_Pos maxWidth = static_cast<FT_Pos>(std::lround(style.dimensions.width * 64.0f));
        for (std::u32string& paragraph : splitAt(decodeUtf8(utf8), U'\n')) {
            // Without a fixed width there is nothing to wrap against, so only newlines break
            // lines.
            if (maxWidth <= 0) {
                lines.push_back(std::move(paragraph));
                continue;
            }
            for (std::u32string& line : typesetter.wrap(paragraph, maxWidth))
                lines.push_back(std::move(line));
        }
    }

    std::vector<RenderedLine> rendered;
    int textWidth = 0;
    for (const std::u32string& line : lines) {
        rendered.push_back(typesetter.render(line, ascender));
        textWidth = std::max(textWidth, rendered.back().width);
    }
    const int textHeight = lineHeight * static_cast<int>(rendered.size());

    image.width = boxSide(style.dimensions.width, textWidth);
    image.height = boxSide(style.dimensions.height, textHeight);
    // Coverage stays empty here while width and height keep their computed values; the caller
    // takes empty coverage to mean nothing to draw.
    if (image.width <= 0 || image.height <= 0) return image;
    image.coverage.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);

    const int top = alignOffset(image.height, textHeight, style.vAlignment);
    for (size_t l = 0; l < rendered.size(); ++l) {
        const RenderedLine& line = rendered[l];
        // Each line is aligned by its own width, so centred lines of different lengths get
        // different offsets.
        const int left = alignOffset(image.width, line.width, style.hAlignment);
        const int lineTop = top + static_cast<int>(l) * lineHeight;
        for (const PlacedGlyph& glyph : line.glyphs) {
            for (int row = 0; row < glyph.height; ++row) {
                const int y = lineTop + glyph.y + row;
                // Text may overflow a fixed box or overhang its edges; pixels outside are cut off
                // here and would otherwise index outside the image.
                if (y < 0 || y >= image.height) continue;
                for (int col = 0; col < glyph.width; ++col) {
                    const int x = left + glyph.x + col;
                    if (x < 0 || x >= image.width) continue;
                    uint8_t& dst = image.coverage[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                                  static_cast<size_t>(x)];
                    // Overlapping glyphs keep the stronger coverage rather than adding up past full.
                    dst = std::max(
                        dst, glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) +
                                            static_cast<size_t>(col)]);
                }
            }
        }
    }
    return image;
}

}  // namespace engine::text
