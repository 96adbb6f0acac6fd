#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/Label.h"
#include "text/FontFaces.h"

namespace engine::text {

struct TextStyle {
    float fontSize = 0.0f;
    Size dimensions;
    HorizontalAlign hAlignment = HorizontalAlign::Left;
    VerticalAlign vAlignment = VerticalAlign::Top;
};

// Glyph coverage, one byte per pixel, top row first. Either side may be zero (no text, empty lines).
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// Lays out UTF-8 text (lines break at '\n', and at spaces to fit a fixed width) and draws it.
TextImage renderText(FT_Face face, const std::string& utf8, const TextStyle& style);

}  // namespace engine::text
