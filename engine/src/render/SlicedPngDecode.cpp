/*
 * Runs libpng's progressive reader over a file held in memory. start() feeds it 256 bytes at a
 * time until the header callback has accepted or refused the picture; step() then feeds as much
 * more as the caller asks for. The callbacks find the decoder through libpng's progressive pointer
 * and write rows straight into image_. Errors and refusals leave libpng by a long jump that lands
 * in step(), which records them in failed_. take() gives the pixels out once the end callback has
 * set whole_.
 */
#include "render/SlicedPngDecode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace engine::render {

struct SlicedPngDecode::Png {
    png_structp read = nullptr;
    png_infop info = nullptr;
    ~Png() {
        // The info struct is passed only if it was made, since start() can give up between the two
        // creations.
        if (read) png_destroy_read_struct(&read, info ? &info : nullptr, nullptr);
    }
};

struct PngCallbacks {
    static SlicedPngDecode& of(png_structp png) {
        return *static_cast<SlicedPngDecode*>(png_get_progressive_ptr(png));
    }

    static void error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void warning(png_structp, png_const_charp) {}

    static void header(png_structp png, png_infop info) {
        SlicedPngDecode& self = of(png);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
        // A negative maxSide becomes 0 and so refuses every picture, instead of wrapping round to
        // a huge unsigned limit.
        const auto side = static_cast<png_uint_32>(std::max(self.maxSide_, 0));
        // Colour-space chunks would have the simplified reader change the colours; tRNS adds alpha.
        const bool plain =
            depth == 8 && (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
            interlace == PNG_INTERLACE_NONE &&
            !png_get_valid(png, info,
                           PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_tRNS);
        if (!plain || width == 0 || height == 0 || width > side || height > side) {
            self.supported_ = false;
            png_longjmp(png, 1);
        }
        // RGB rows get an opaque fourth byte, so both accepted kinds have 4 bytes a pixel, which
        // the buffer size and row() rely on. The filler must be set before png_read_update_info()
        // for libpng to count it.
        if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        self.image_.width = static_cast<int>(width);
        self.image_.height = static_cast<int>(height);
        self.image_.pixels.resize(static_cast<size_t>(width) * height * 4);
    }

    static void row(png_structp png, png_bytep data, png_uint_32 number, int) {
        SlicedPngDecode& self = of(png);
        if (!data || number >= static_cast<png_uint_32>(self.image_.height)) return;
        const size_t rowBytes = static_cast<size_t>(self.image_.width) * 4;
        std::memcpy(self.image_.pixels.data() + number * rowBytes, data, rowBytes);
    }

    static void end(png_structp png, png_infop) { of(png).whole_ = true; }
};

std::unique_ptr<SlicedPngDecode> SlicedPngDecode::start(std::vector<uint8_t> file, int maxSide) {
    std::unique_ptr<SlicedPngDecode> decode(new SlicedPngDecode());
    decode->file_ = std::move(file);
    decode->maxSide_ = maxSide;
    decode->png_ = std::make_unique<Png>();
    Png& png = *decode->png_;
    png.read =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngCallbacks::error, PngCallbacks::warning);
    if (!png.read) return nullptr;
    png.info = png_create_info_struct(png.read);
    if (!png.info) return nullptr;
    png_set_progressive_read_fn(png.read, decode.get(), PngCallbacks::header, PngCallbacks::row,
                                PngCallbacks::end);
    // The header decides whether this decoder takes the picture: fed first, up to the rows' data.
    while (decode->image_.width == 0 && !decode->step(256) && decode->fed_ < (size_t{64} << 10)) {
    }
    if (!decode->supported_ || decode->failed_ || decode->image_.width == 0) return nullptr;
    return decode;
}

SlicedPngDecode::~SlicedPngDecode() = default;

bool SlicedPngDecode::step(size_t bytes) {
    if (whole_ || failed_) return true;
    // The last slice is cut to what is left: with 900 of 1000 bytes fed, a step of 256 feeds 100.
    const size_t count = std::min(bytes, file_.size() - fed_);
    png_structp read = png_->read;
    png_infop info = png_->info;
    // A jump buffer is valid only while the function that set it is running, so each step sets it
    // again before feeding libpng.
    if (setjmp(png_jmpbuf(read))) {
        failed_ = true;
        return true;
    }
    png_process_data(read, info, file_.data() + fed_, count);
    fed_ += count;
    if (fed_ >= file_.size() && !whole_) failed_ = true;  // the file ended before the picture
    return whole_ || failed_;
}

std::optional<Image> SlicedPngDecode::take() {
    if (!whole_ || failed_) return std::nullopt;
    return std::move(image_);
}

}  // namespace engine::render
