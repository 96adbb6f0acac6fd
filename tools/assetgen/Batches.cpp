// The thumbnails on one atlas page, so that a strip or a palette draws in one batch: "Thumbs.png" and
// its text atlas "Thumbs.atlas". Each picture is drawn by its own drawer, exactly as its own file, and
// laid on the page with its edge texels repeated around it, so that filtering at its edges reads what
// it would read from the picture alone. Pictures the game shows turned (the polish bottles and the
// blank they stand on) are left out: there a page's other coordinates round a sample now and then a
// step apart.
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>

#include "Art.h"
#include "AssetCatalog.h"

namespace glimmora::assetgen {
namespace {

constexpr int kPageWidth = 1024;
constexpr int kPad = 2;  // texels of repeated edge around each picture

struct Batched {
    const char* pattern;
    int first;
    int last;
};

constexpr Batched kThumbs[] = {
    // The hands view's strips.
    {"thumb_bg_%d.png", 1, 14},
    {"Thumb_BigNail_%d.png", 1, 10},
    {"thumb_ring_%d.png", 2, 14},
    {"thumb_bracelet_%d.png", 2, 14},
    {"thumb_tatoos_%d.png", 2, 14},
    {"thumb_ready_Pattern_%d.png", 2, 14},
    {"No_Image_Button.png", 0, 0},
    // The editor's palettes that stand upright.
    {"Main_Print_Thumb_%d.png", 2, 14},
    {"color_back1.png", 0, 0},
    {"patten_color_thumb%d.png", 1, 13},
    {"Main_Pattern_Thumb_%d.png", 1, 13},
    {"Main_Diamond_Thumb_%d.png", 1, 14},
    {"Main_Diamond2_Thumb_%d.png", 1, 14},
    {"Main_Polymer_Thumb_%d.png", 1, 14},
};

struct Placed {
    std::string name;
    int x, y, width, height;
};

struct Page {
    std::unique_ptr<Image> image;
    std::vector<Placed> placed;
};

// Shelves, tallest pictures first, in catalog order among equals: the same page on every run.
Page pack(const Registry& drawers) {
    struct Picture {
        std::string name;
        Image image;
    };
    std::vector<Picture> pictures;
    for (const Batched& b : kThumbs) {
        const Drawer* draw = drawers.find(b.pattern);
        for (int n = b.first; n <= b.last; ++n) {
            Artifact art = (*draw)(n);
            pictures.push_back({assets::formatAssetName(b.pattern, n), std::move(*art.image)});
        }
    }
    std::vector<size_t> order(pictures.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pictures[a].image.height() > pictures[b].image.height();
    });
    Page page;
    int x = 0, y = 0, shelf = 0;
    std::vector<Placed> placed(pictures.size());
    for (size_t i : order) {
        const int w = pictures[i].image.width() + 2 * kPad;
        const int h = pictures[i].image.height() + 2 * kPad;
        if (x + w > kPageWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        placed[i] = {pictures[i].name, x + kPad, y + kPad, pictures[i].image.width(),
                     pictures[i].image.height()};
        x += w;
        shelf = std::max(shelf, h);
    }
    const int height = y + shelf;
    page.image = std::make_unique<Image>(kPageWidth, height);
    cairo_surface_t* surface = page.image->surface();
    cairo_surface_flush(surface);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int toStride = cairo_image_surface_get_stride(surface);
    for (size_t i = 0; i < pictures.size(); ++i) {
        cairo_surface_t* from = pictures[i].image.surface();
        cairo_surface_flush(from);
        const unsigned char* data = cairo_image_surface_get_data(from);
        const int stride = cairo_image_surface_get_stride(from);
        const Placed& p = placed[i];
        for (int row = -kPad; row < p.height + kPad; ++row) {
            const unsigned char* line = data + std::clamp(row, 0, p.height - 1) * stride;
            unsigned char* out = to + (p.y + row) * toStride;
            for (int col = -kPad; col < p.width + kPad; ++col)
                std::memcpy(out + (p.x + col) * 4, line + std::clamp(col, 0, p.width - 1) * 4, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
    page.placed = std::move(placed);
    return page;
}

}  // namespace

void registerBatches(Registry& r) {
    // Drawn once for both files, by copies of the drawers registered so far.
    struct Shared {
        Registry drawers;
        std::once_flag once;
        Page page;
        const Page& get() {
            std::call_once(once, [this] { page = pack(drawers); });
            return page;
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->drawers = r;
    r.add("Thumbs.png", [shared](int) {
        const Image& page = *shared->get().image;
        Image copy(page.width(), page.height());
        Pen cr(copy);
        cairo_set_source_surface(cr, page.surface(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        return Artifact{std::move(copy), {}};
    });
    r.add("Thumbs.atlas", [shared](int) {
        const Page& page = shared->get();
        std::ostringstream out;
        out << "# The thumbnails of the strips and palettes, batched on one page\n";
        out << "page Thumbs.png " << page.image->width() << ' ' << page.image->height() << '\n';
        for (const Placed& p : page.placed)
            out << "region " << p.name << ' ' << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height
                << '\n';
        const std::string text = out.str();
        return Artifact{std::nullopt, Bytes(text.begin(), text.end())};
    });
}

}  // namespace glimmora::assetgen
