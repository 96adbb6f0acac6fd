/*
 * Moves pictures between PNG files and tightly packed RGBA bytes, and converts those bytes in
 * place. Reading takes the whole file into memory and passes it to decodePng(), which checks the
 * declared size before allocating; writing goes from savePng() through writePng() to
 * writePngFile(), which encodes in memory and then replaces the file. Failures travel up as text
 * in `error`, and loadPng() and savePng() log that text for callers that want only the result.
 * Alpha is not converted on either path: premultiplyAlpha() and unpremultiplyAlpha() are separate
 * steps for the caller.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/platform/PendingFile.h"
#include "engine/render/Texture.h"
#include "render/Png.h"
#include "render/PngEncoder.h"

namespace engine {
namespace render {

std::optional<Image> decodePng(const uint8_t* data, size_t size, int maxSide, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        return std::nullopt;
    }
    // The header alone may claim gigabytes; a short file would only show that after the allocation.
    const auto limit = static_cast<png_uint_32>(maxSide > 0 ? maxSide : 0);
    // A `maxSide` of zero or less gives a limit of 0, which refuses every picture. Past this check
    // both sides fit an int.
    if (image.width > limit || image.height > limit) {
        error = "it declares " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels, more than the " + std::to_string(limit) + "x" + std::to_string(limit) +
                " a picture may have here";
        png_image_free(&image);
        return std::nullopt;
    }
    // The simplified reader gives straight alpha for 8-bit formats, whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format, so the format is set first: four bytes a pixel here.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows packed without gaps, top row first. No background is needed because
    // the alpha is kept, and no colour map because the format has none.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha,
                  std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    // Speed over size: a shared or saved picture is waited for (see PngEncoder.h). Encoded whole
    // first, so that the file is only touched with a complete picture.
    const std::vector<uint8_t> encoded = encodePng(rgba, width, height, withAlpha);
    if (encoded.empty()) {
        error = "the picture could not be compressed";
        return false;
    }
    return replaceFile(path, encoded.data(), encoded.size(), error);
}

// Swaps rows from the outside in through one spare row: of 5 rows, 0 and 4 change places, then 1
// and 3, and row 2 stays. A buffer too short for the given size is left as it is.
void flipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (rgba.size() < rowBytes * static_cast<size_t>(height)) return;
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = rgba.data() + static_cast<size_t>(top) * rowBytes;
        uint8_t* b = rgba.data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

}  // namespace render

namespace {
constexpr const char* kTag = "image";
}

// Bounded by kPictureSideCap, whereas loadPng() uses getMaxPictureSide(), which asks GL on the
// calling thread. An empty file opens well and is then refused by the decoder.
std::optional<Image> readPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return render::decodePng(data.data(), data.size(), Texture::kPictureSideCap, error);
}

std::optional<Image> loadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOGE(kTag, "cannot read picture %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = render::decodePng(data.data(), data.size(), Texture::getMaxPictureSide(), error);
    if (!image) ENGINE_LOGE(kTag, "cannot decode picture %s: %s", path.c_str(), error.c_str());
    return image;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
    // The sides are checked first, since a negative one would turn into a huge size_t in the
    // product. The match must be exact: 2x3 needs 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) + "x" +
                std::to_string(height) + " RGBA picture";
        return false;
    }
    return render::writePngFile(path, rgba.data(), width, height, true, error);
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::string error;
    if (!writePng(path, rgba, width, height, error)) {
        ENGINE_LOGE(kTag, "cannot write picture %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 before dividing by 255 rounds to nearest: 128 at alpha 128 gives 16511 / 255
        // = 64. Opaque pixels are skipped because the sum would return them unchanged.
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

void unpremultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. Alpha 0 has
            // no colour to recover and becomes black. A colour above its alpha would overshoot, as
            // 200 at alpha 100 gives 510, so the result is capped at 255.
            const unsigned v = a == 0 ? 0 : (rgba[i + c] * 255u + a / 2) / a;
            rgba[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

}  // namespace engine
