#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/AssetSource.h"

namespace engine::render {

// Reads and decodes a PNG asset into premultiplied RGBA rows, top row first. False, with the reason in
// `error`, when the asset cannot be read or is not a picture. Sides beyond `maxSide` are refused before
// decoding; 0 means the current limit (Texture::getMaxPictureSide), which asks GL on this thread.
bool readPicture(const AssetSource& source, const std::string& name, std::vector<uint8_t>& rgba, int& width,
                 int& height, std::string& error, int maxSide = 0);

}  // namespace engine::render
