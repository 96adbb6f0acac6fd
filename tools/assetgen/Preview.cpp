/*
 * Draws two pictures for checking the generated assets by eye: a sheet with the catalog's PNGs
 * under group headings, and a row of five mock game screens. Both read the files back from the
 * asset directory, so they show what was really written. The screens are composed of Sprites in
 * design units with y up, which draw turns into cairo's y-down space, while Pictures keeps the
 * loaded files for reuse between screens. Errors travel up as false plus a text in the caller's
 * string.
 */
#include "Preview.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Art.h"
#include "AssetCatalog.h"
#include "Layout.h"
#include "Png.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
namespace fs = std::filesystem;

bool save(const Image& img, const std::string& file, std::string* error) {
    const Bytes bytes = encodePng(img);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        *error = "cannot write " + file;
        return false;
    }
    return true;
}

// A sprite as the engine draws it: position in design units, anchor, scale, clockwise rotation.
struct Sprite {
    // Not owned: it points into a Pictures cache, which has to outlive the sprite.
    const Image* image;
    layout::Vec2 pos;
    // Anchor as a share of the picture, with ay counted from the bottom: 0.5, 0 is the middle of
    // the lower edge, where a nail has its root.
    double ax = 0.5, ay = 0.5;
    double scale = 1;
    double rotation = 0;
    bool flipX = false;
    double opacity = 1;
};

// The transforms act on the picture in reverse order of the calls: mirror, anchor shift, scale,
// rotation, position. A 240 x 400 nail with anchor 0.5, 0 is shifted by (-120, -400), which puts
// its root on the point that scale and rotation leave in place.
void draw(cairo_t* cr, const Sprite& s) {
    cairo_save(cr);
    cairo_translate(cr, s.pos.x, layout::kDesignHeight - s.pos.y);
    cairo_rotate(cr, s.rotation * kPi / 180);
    cairo_scale(cr, s.scale, s.scale);
    const double w = s.image->width(), h = s.image->height();
    cairo_translate(cr, -s.ax * w, -(1 - s.ay) * h);
    // Mirrors within the picture's own width, so its box stays put; the rotation comes afterwards
    // and is not mirrored.
    if (s.flipX) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_set_source_surface(cr, s.image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, s.opacity);
    cairo_restore(cr);
}

// Loads pictures by file name on first use and keeps them. Callers hold references to the results
// while asking for more, which works because std::map does not move its elements on insertion. An
// unreadable file is kept as the 1 x 1 image from readPng and is not tried again.
class Pictures {
  public:
    explicit Pictures(std::string dir) : dir_(std::move(dir)) {}
    const Image& operator[](const std::string& name) {
        auto it = cache_.find(name);
        if (it == cache_.end()) it = cache_.emplace(name, readPng((fs::path(dir_) / name).string())).first;
        return it->second;
    }

  private:
    std::string dir_;
    std::map<std::string, Image> cache_;
};

enum class Hints { None, Nails, Rings };

// Paints the hand screen from back to front: bare nails, tattoo, rings, then the shine. A ready of
// 0 means single nails of the given shape; another number replaces nails and shine with that
// ready-made picture and leaves shape unused. For the right hand the hand, tattoo, rings, bracelet
// and ready-made pictures are mirrored, but the single nails are not.
void handsView(cairo_t* cr, Pictures& pics, bool right, int shape, int firstRing, int bracelet, int tattoo,
               int ready, Hints hints) {
    using namespace layout;
    draw(cr, {&pics["Game_Bg_" + std::to_string(right ? 6 : 1) + ".png"], {384, 512}});
    const auto& fingers = right ? kRightFingers : kLeftFingers;
    draw(cr, {&pics["MainHand_" + std::to_string(right ? 4 : 1) + ".png"], right ? kRightHand : kLeftHand,
              0.5, 0.5, 1, 0, right});
    if (!ready) {
        for (const auto& f : fingers) {
            const std::string n = std::to_string(shape);
            draw(cr, {&pics["BigNail_" + n + ".png"], f.nail, 0.5, 0, f.nailScale, f.nailRotation});
        }
    }
    draw(cr, {&pics["Main_Tatoos_" + std::to_string(tattoo) + ".png"], right ? kRightTattoo : kLeftTattoo,
              0.5, 0.5, 1, 0, right});
    // Takes five consecutive rings, one a finger: firstRing 7 gives Main_Ring_7 to Main_Ring_11.
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& f = fingers[i];
        draw(cr, {&pics["Main_Ring_" + std::to_string(firstRing + static_cast<int>(i)) + ".png"], f.ring, 0.5,
                  0.5, f.ringScale, f.ringRotation, right});
    }
    if (!ready) {
        for (const auto& f : fingers) {
            draw(cr, {&pics["Nail_Shining_" + std::to_string(shape) + ".png"], f.nail, 0.5, 0, f.nailScale,
                      f.nailRotation});
        }
    } else {
        draw(cr, {&pics["Ready_Match_" + std::to_string(ready) + ".png"],
                  right ? kRightReadyMade : kLeftReadyMade, 0.5, 0.5, 1, 0, right});
    }
    draw(cr, {&pics["Main_bracelet_" + std::to_string(bracelet) + ".png"],
              right ? kRightBracelet : kLeftBracelet, 0.5, 0.5, 1, 0, right});
    for (std::size_t i = 0; i < 5 && hints != Hints::None; ++i) {
        const auto& at = hints == Hints::Nails ? kLeftNailHints : kLeftRingHints;
        draw(cr, {&pics["Nail_Hint_" + std::to_string(i + 1) + ".png"], at[i], 0.5, 0.5, 1, 0, false, 0.85});
    }
    if (right) {  // the skin-colour panel, open
        draw(cr, {&pics["Paint_Panel_1.png"], kSkinPanel});
        for (int i = 1; i <= 7; ++i) {
            draw(cr, {&pics["Skin_Color_Button_" + std::to_string(i) + ".png"],
                      {kSwatchX, kSwatchTopY - kSwatchStep * (i - 1)}});
        }
    }
    if (hints == Hints::Rings) {  // the settings menu, unfolded
        const char* items[] = {"Buttons_home.png", "Buttons_share.png", "Buttons_soundoff.png",
                               "Buttons_musicon.png"};
        for (int i = 0; i < 4; ++i) draw(cr, {&pics[items[i]], {64, 867.0 - 110 * (i + 1)}});
    }
    draw(cr, {&pics["Right_Hand_Button.png"], kHandSwitchButton});
    draw(cr, {&pics["Apply_To_Both_Button.png"], kApplyButton});
    draw(cr, {&pics["Hand_Color_Button.png"], kHandColourButton});
    draw(cr, {&pics["Buttons_setting.png"], {64, 867}});
    draw(cr, {&pics["MainPanel.png"], kMainBar});
    // Centred on x = 384: 3.5 is the middle of 1 to 6, so the buttons run from 96.5 to 671.5.
    // Button 3 is shown selected.
    for (int i = 1; i <= 6; ++i) {
        const std::string name =
            (i == 3 ? "Game2_MainButton_select" : "Game2_MainButton_") + std::to_string(i) + ".png";
        draw(cr, {&pics[name], {384 + (i - 3.5) * 115, kMainMenu.y}});
    }
}

// Paints the editor screen: the painted nail first, then finger, shine and decorations over it,
// and the panels last. The nail is built in groups so that the mask cuts the paint but not the
// background.
void editorView(cairo_t* cr, Pictures& pics, int shape) {
    using namespace layout;
    draw(cr, {&pics["Game_Bg_2.png"], {384, 512}});
    const std::string n = std::to_string(shape);
    // Polish, pattern and print stand in for the masked layers of the editor.
    cairo_save(cr);
    cairo_push_group(cr);
    draw(cr, {&pics["BigNail_" + n + ".png"], kEditorNailBase, 0.5, 0});
    // Holds the paint alone, so that the mask later cuts it without touching the bare nail already
    // in the outer group.
    cairo_push_group(cr);
    // A 6 x 6 grid of dabs, x from -110 to 110 and y from 10 to 410 around the nail's root. The
    // last row is centred beyond the 400 high nail picture, and the mask trims it.
    for (int k = 0; k < 36; ++k) {
        draw(cr, {&pics["SimpleBrush_3.png"],
                  {kEditorNailBase.x - 110 + (k % 6) * 44, kEditorNailBase.y + 10 + (k / 6) * 80},
                  0.5,
                  0.5,
                  3.2});
    }
    draw(cr, {&pics["Main_Pattern_5.png"], kEditorNailBase, 0.5, 0});
    draw(cr, {&pics["Main_Print_2.png"], {330, 700}, 0.5, 0.5, 0.8});
    cairo_pop_group_to_source(cr);
    // Keep the paint inside the nail: the nail picture's alpha is the mask.
    cairo_pattern_t* paint = cairo_get_source(cr);
    // cairo_get_source lends the pattern without a reference; this one keeps it alive while other
    // sources are set, and is given back below.
    cairo_pattern_reference(paint);
    cairo_push_group(cr);
    draw(cr, {&pics["BigNail_" + n + ".png"], kEditorNailBase, 0.5, 0});
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source(cr, paint);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(paint);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    draw(cr, {&pics["MainFinger_1.png"], kEditorFinger});
    draw(cr, {&pics["Nail_Shining_" + n + ".png"], kEditorNailBase, 0.5, 0});
    draw(cr, {&pics["Main_Diamond_1.png"], {441.98, 542.04}});
    draw(cr, {&pics["Main_Polymer_9.png"], {405.99, 623.74}, 0.5, 0.5, 0.8, 20});
    draw(cr, {&pics["SubPanel.png"], kSubPanelUp});
    for (int i = 1; i <= 14; ++i) {
        const double x = kStrip.x - 260 + ((i - 1) % 7) * 100, y = kStrip.y - 40 - ((i - 1) / 7) * 80;
        draw(cr, {&pics["thumbBlank.png"], {x, y}, 0.5, 0.5, 1, 20});
        draw(cr, {&pics["nail_polish" + std::to_string(i) + ".png"], {x, y + 14}, 0.5, 0.5, 1, 20});
    }
    draw(cr, {&pics["MainPanel.png"], kMainBar});
    for (int i = 1; i <= 8; ++i) {
        const std::string name = (i == 1 ? "MainButton_select" : "MainButton_") + std::to_string(i) + ".png";
        draw(cr, {&pics[name], {384 + (i - 4.5) * 92, kMainMenu.y}});
    }
    draw(cr, {&pics["Paint_Panel_1.png"], kBrushPanelShown});
    for (int i = 1; i <= 6; ++i) {
        const double y = kBrushPanelShown.y + (3.5 - i) * 70;
        draw(cr, {&pics["Paint_Panel_Thumb.png"], {kBrushPanelShown.x, y}});
    }
}

// The title character in its setup pose, read back through the documented skeleton format.
bool drawCharacter(cairo_t* cr, const std::string& assetDir, Pictures& pics, layout::Vec2 at,
                   std::string* error) {
    std::ifstream atlasFile(fs::path(assetDir) / "Main.atlas");
    std::ifstream jsonFile(fs::path(assetDir) / "Main.json");
    if (!atlasFile || !jsonFile) {
        *error = "cannot read Main.atlas / Main.json from " + assetDir;
        return false;
    }
    struct Rect {
        int x, y, w, h;
    };
    std::map<std::string, Rect> regions;
    std::string pageName, line;
    // Reads two kinds of line, "page name" and "region name x y w h", and skips others. A later
    // page line would replace the name, so the regions are taken to lie on one page.
    while (std::getline(atlasFile, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "page") {
            in >> pageName;
        } else if (word == "region") {
            std::string name;
            Rect r{};
            in >> name >> r.x >> r.y >> r.w >> r.h;
            regions[name] = r;
        }
    }
    const nlohmann::json j = nlohmann::json::parse(jsonFile, nullptr, false);
    if (j.is_discarded()) {
        *error = "Main.json does not parse";
        return false;
    }
    const Image& page = pics[pageName];
    // World matrices of the bones, y up; rotation is clockwise.
    std::map<std::string, cairo_matrix_t> world;
    // Parents have to be listed before their children: looking up an unknown parent creates an
    // all-zero matrix, which would collapse the child to a point.
    for (const auto& b : j["bones"]) {
        const double a = b.value("rotation", 0.0) * kPi / 180;
        // Fields are in cairo's order xx, yx, xy, yy, x0, y0. At 90 degrees and scale 1 the x axis
        // turns to (0, -1), which is clockwise with y up.
        cairo_matrix_t local{std::cos(a) * b.value("scaleX", 1.0),
                             -std::sin(a) * b.value("scaleX", 1.0),
                             std::sin(a) * b.value("scaleY", 1.0),
                             std::cos(a) * b.value("scaleY", 1.0),
                             b.value("x", 0.0),
                             b.value("y", 0.0)};
        cairo_matrix_t m = local;
        if (b.contains("parent") && b["parent"].is_string())
            cairo_matrix_multiply(&m, &local, &world[b["parent"]]);
        world[b["name"]] = m;
    }
    std::map<std::string, nlohmann::json> attachments;
    for (const auto& a : j["attachments"]) attachments[a["name"]] = a;
    // Slots are drawn in listed order, later ones on top; one whose attachment is not a string
    // shows nothing.
    for (const auto& slot : j["slots"]) {
        if (!slot["attachment"].is_string()) continue;
        const auto& a = attachments[slot["attachment"]];
        const Rect r = regions[a.value("region", a["name"].get<std::string>())];
        const double w = a.value("width", double(r.w)), h = a.value("height", double(r.h));
        const double rot = a.value("rotation", 0.0) * kPi / 180;
        cairo_matrix_t m{std::cos(rot), -std::sin(rot),    std::sin(rot),
                         std::cos(rot), a.value("x", 0.0), a.value("y", 0.0)};
        // For a 100 x 50 region at its own size, pixel (0, 0) goes to (-50, 25) and (100, 50) to
        // (50, -25), which centres the quad on the attachment.
        cairo_matrix_t image{w / r.w,  0,      0,
                             -h / r.h, -w / 2, h / 2};  // region pixels onto the quad, top row up
        cairo_matrix_t t;
        // cairo_matrix_multiply applies its second argument first and the third after it, so the
        // chain runs from region pixels through attachment and bone to the screen. The result may
        // be the same matrix as an input.
        cairo_matrix_multiply(&t, &image, &m);
        cairo_matrix_multiply(&t, &t, &world[slot["bone"]]);
        cairo_matrix_t node{1, 0, 0, -1, at.x, layout::kDesignHeight - at.y};
        cairo_matrix_multiply(&t, &t, &node);
        cairo_save(cr);
        cairo_transform(cr, &t);
        // The clip keeps neighbouring regions of the page out, while the page is shifted to bring
        // this region's corner to the origin.
        cairo_rectangle(cr, 0, 0, r.w, r.h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, page.surface(), -r.x, -r.y);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return true;
}

// Layers the title screen with the character in front of the pumpkins and behind the panel and
// buttons. It stops at the character when that can't be loaded.
bool titleView(cairo_t* cr, const std::string& assetDir, Pictures& pics, std::string* error) {
    using namespace layout;
    draw(cr, {&pics["MainScreen_Bg.png"], {384, 512}});
    draw(cr, {&pics["main_title_part1.png"], kTitlePart1, kTitlePart1Anchor.x, kTitlePart1Anchor.y});
    for (int i = 0; i < 3; ++i) {
        draw(cr, {&pics["main_title_part" + std::to_string(i + 2) + ".png"],
                  kTitleParts234[static_cast<std::size_t>(i)], kTitleWordAnchor.x, kTitleWordAnchor.y});
    }
    draw(cr, {&pics["main_pumpkin_On.png"], kRightPumpkin, kPumpkinAnchor.x, kPumpkinAnchor.y});
    draw(cr, {&pics["main_pumpkin_Off.png"], kLeftPumpkin, kPumpkinAnchor.x, kPumpkinAnchor.y, 1, 0, true});
    if (!drawCharacter(cr, assetDir, pics, kCharacter, error)) return false;
    draw(cr, {&pics["main_Panel.png"], kTitlePanel});
    const Image& play = pics["main_Play_Pumpkin.png"];
    draw(cr, {&play, kPlayButton});
    draw(cr, {&pics["main_Play.png"], {kPlayButton.x, kPlayButton.y - kPlayWordDrop}});
    draw(cr, {&pics["main_More.png"], kMoreButton});
    return true;
}

}  // namespace

// Works in two passes, since the height of the sheet has to be known before the image is created:
// positions first, then the pictures. A header starts whenever the group changes, so the catalog
// has to keep a group's entries together to get a single header.
bool writeContactSheet(const std::string& assetDir, const std::string& file, std::string* error) {
    const auto catalog = assets::assetCatalog();
    const auto families = assets::assetFamilies();
    constexpr int kCols = 20, kCell = 116, kLabel = 16, kHeader = 34;
    // Lay out: a header per group, then its pictures in rows.
    struct Item {
        std::string name;
        int x, y;
    };
    std::vector<Item> items;
    std::vector<std::pair<std::string, int>> headers;
    int y = 0, col = 0;
    std::string group;
    for (const auto& a : catalog) {
        if (a.kind != assets::AssetKind::Png) continue;
        const std::string g(families[a.family].group);
        if (g != group) {
            // A full row has already moved y on, so a row is added just when one is partly filled.
            // After 23 pictures col is 3 and y moves by 116 + 16 = 132; after 40 col is 0 and y
            // stays.
            if (col != 0) y += kCell + kLabel;
            col = 0;
            headers.emplace_back(g, y);
            y += kHeader;
            group = g;
        }
        items.push_back({a.name, col * kCell, y});
        if (++col == kCols) {
            col = 0;
            y += kCell + kLabel;
        }
    }
    if (col != 0) y += kCell + kLabel;
    Image sheet(kCols * kCell, y);
    Pen cr(sheet);
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    setColour(cr, rgb(250, 246, 252));
    cairo_fill(cr);
    for (const auto& [title, hy] : headers) {
        drawText(cr, title, sheet.width() / 2.0, hy + kHeader / 2.0,
                 {.size = 22, .fill = rgb(110, 40, 120), .fillBottom = rgb(110, 40, 120)});
    }
    for (const Item& it : items) {
        const Image img = readPng((fs::path(assetDir) / it.name).string());
        if (img.width() <= 1) {
            *error = "cannot read " + it.name + " from " + assetDir;
            return false;
        }
        // Checks behind each picture show its transparent parts.
        cairo_save(cr);
        cairo_rectangle(cr, it.x + 3, it.y + 3, kCell - 6, kCell - 6);
        cairo_clip(cr);
        for (int cy = 0; cy < kCell; cy += 8)
            for (int cx = 0; cx < kCell; cx += 8) {
                cairo_rectangle(cr, it.x + cx, it.y + cy, 8, 8);
                setColour(cr, ((cx + cy) / 8) % 2 ? rgb(230, 226, 236) : rgb(255, 255, 255));
                cairo_fill(cr);
            }
        cairo_restore(cr);
        drawFitted(cr, img, it.x + 5, it.y + 5, kCell - 10, kCell - 10);
        drawText(cr, it.name, it.x + kCell / 2.0, it.y + kCell + kLabel / 2.0 - 2,
                 {.size = 10, .fill = rgb(60, 40, 70), .fillBottom = rgb(60, 40, 70)}, kCell - 4);
    }
    return save(sheet, file, error);
}

bool writeLayoutPicture(const std::string& assetDir, const std::string& file, std::string* error) {
    Pictures pics(assetDir);
    if (pics["MainHand_1.png"].width() <= 1) {
        *error = "cannot read the generated pictures from " + assetDir;
        return false;
    }
    const int w = static_cast<int>(layout::kDesignWidth), h = static_cast<int>(layout::kDesignHeight);
    // Five screens with four gaps of 20 between them, hence the extra 80.
    Image out(w * 5 + 80, h);
    Pen cr(out);
    cairo_rectangle(cr, 0, 0, out.width(), out.height());
    setColour(cr, rgb(255, 255, 255));
    cairo_fill(cr);
    for (int panel = 0; panel < 5; ++panel) {
        cairo_save(cr);
        cairo_translate(cr, panel * (w + 20), 0);
        cairo_rectangle(cr, 0, 0, w, h);
        // Stops sprites that reach past a screen's edge from spilling into its neighbour.
        cairo_clip(cr);
        // The numbers are shape, first ring, bracelet, tattoo and ready-made design. The third
        // screen passes design 3, so its shape is ignored.
        if (panel == 0) handsView(cr, pics, false, 1, 2, 3, 2, 0, Hints::Nails);
        if (panel == 1) handsView(cr, pics, true, 4, 7, 6, 5, 0, Hints::None);
        if (panel == 2) handsView(cr, pics, false, 1, 9, 8, 9, 3, Hints::Rings);
        if (panel == 3) editorView(cr, pics, 3);
        if (panel == 4 && !titleView(cr, assetDir, pics, error)) return false;
        cairo_restore(cr);
    }
    return save(out, file, error);
}

}  // namespace glimmora::assetgen
