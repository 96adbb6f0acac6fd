/*
 * Turns an Image into PNG bytes in memory with libpng, and reads a PNG file back into an Image
 * through cairo. Encoding goes over the pixels twice: first to see whether an alpha channel is
 * needed, then to turn premultiplied pixels into straight ones in a packed buffer that libpng
 * writes row by row. Failure shows in the result: an empty vector when libpng reports an error, a
 * 1 x 1 image when a file can't be read, which callers have to test for.
 */
#include "Png.h"

#include <png.h>

#include <cstring>

namespace glimmora::assetgen {

namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Passed instead of null, because libpng would otherwise use its own flush, which takes the io
// pointer for a FILE.
void noFlush(png_structp) {}
}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    // Finishes pending drawing before the pixel memory is read directly.
    cairo_surface_flush(image.surface());
    const int w = image.width();
    const int h = image.height();
    const int stride = cairo_image_surface_get_stride(image.surface());
    const unsigned char* data = cairo_image_surface_get_data(image.surface());

    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
    }
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint8_t* out = rows.data() + static_cast<std::size_t>(y) * w * channels;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication, with a / 2 added to round: alpha 128 and red 64 give
            // (16320 + 64) / 128 = 128. Alpha 0 is left out to avoid dividing by zero.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            if (a == 0) r = g = b = 0;
            out[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            out[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            out[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            if (channels == 4) out[3] = static_cast<std::uint8_t>(a);
            out += channels;
        }
    }

    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the structs are freed and the caller gets
    // an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        png_write_row(png, rows.data() + static_cast<std::size_t>(y) * w * channels);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

Image readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still returns a surface, which carries the error status and is released like
    // any other.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Image(1, 1);
    }
    // Normalise to ARGB32 so callers can read pixels uniformly.
    Image out(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(out.surface());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace glimmora::assetgen
