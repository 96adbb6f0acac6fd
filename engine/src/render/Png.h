#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

// PNG coding without logging: the picture saver runs it on a worker thread and logs on the main one.
namespace engine::render {

// A picture wider or taller than maxSide is refused from its header, before any pixel is allocated.
std::optional<Image> decodePng(const uint8_t* data, size_t size, int maxSide, std::string& error);
// rgba: straight alpha, top row first. withAlpha false writes an RGB picture. The old file is replaced
// only by a whole new one.
bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha,
                  std::string& error);
// Turns bottom-first rows (as GL reads them) into top-first rows, or back.
void flipRows(std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine::render
