#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA8 rows, top row first.
struct Image {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Reads a PNG file by path (not an asset name) as straight alpha. A missing or broken file gives
// nullopt and an error line naming it.
std::optional<Image> loadPng(const std::string& path);

// Writes straight-alpha RGBA rows (top row first) as an RGBA PNG in place of the file, which is replaced
// only once the new one is whole (PendingFile); false and an error line naming the file and the step
// that failed when it cannot be written, the old file left as it was.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// As loadPng and savePng, but saying what failed in `error` instead of logging it: for worker threads,
// which leave the log to the main one. readPng refuses sides beyond Texture::kPictureSideCap.
std::optional<Image> readPng(const std::string& path, std::string& error);
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);

// In place, four bytes per pixel. Unpremultiplying a pixel of alpha 0 leaves it black.
void premultiplyAlpha(std::vector<uint8_t>& rgba);
void unpremultiplyAlpha(std::vector<uint8_t>& rgba);

}  // namespace engine
