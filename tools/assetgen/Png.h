// PNG files written by us: straight alpha, no time or text chunks, RGB when fully opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace glimmora::assetgen {

std::vector<std::uint8_t> encodePng(const Image& image);
// Reads a PNG back into an image (premultiplied, as cairo wants); an empty image on failure.
Image readPng(const std::string& path);

}  // namespace glimmora::assetgen
