#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// Reads and decodes a PNG file into premultiplied RGBA rows, top row first. False, with the reason in
// `error`, when the file cannot be read or is not a picture. Sides beyond `maxSide` are refused before
// decoding; 0 means the current limit (Texture::getMaxPictureSide), which asks GL on this thread.
bool readPictureFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                     std::string& error, int maxSide = 0);

}  // namespace engine::render
