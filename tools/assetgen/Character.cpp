// The title-screen character: its atlas page, the text atlas and the JSON skeleton.
#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Art.h"
#include "Palette.h"
#include "Png.h"

namespace glimmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Side of the square atlas page in pixels. The image size, the page line of the text atlas and the
// wrap test of the packer read it, so all three change together.
constexpr int kPage = 512;

// One picture on the page. Size and drawing routine are listed by hand, while x and y keep their
// zero defaults until the packing at the end of regions() sets them, so a Region is only placed
// once that function has returned.
struct Region {
    std::string name;
    int w;
    int h;
    std::function<void(cairo_t*, double w, double h)> draw;  // draws into (0, 0, w, h), y down
    int x = 0;
    int y = 0;
};

const Colour kSkin = rgb(255, 224, 205);
const Colour kHair = rgb(120, 70, 150);
const Colour kDress = rgb(255, 120, 180);
const Colour kLine = rgb(80, 30, 70);

// Lists the pictures and then gives each its place on the page. drawPage(), atlas() and skeleton()
// call it separately and must agree on names, sizes and places; they do because nothing here
// depends on outside state. The list comes back in its written order, not in packing order.
std::vector<Region> regions() {
    std::vector<Region> rs;
    rs.push_back({"hair_back", 172, 168, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      roundedRect(cr, 6, 4, w - 12, h - 8, 70);
                      fillVertical(cr, lighter(kHair, 0.15), darker(kHair, 0.15), 0, h);
                      outline(cr, kLine, 4);
                  }});
    rs.push_back({"head", 150, 140, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
                      fillRadial(cr, lighter(kSkin, 0.3), darker(kSkin, 0.05), w * 0.45, h * 0.4, w * 0.6);
                      outline(cr, kLine, 4);
                      cairo_new_path(cr);
                      // Cheeks at x = 75 - 44 = 31 and 75 + 44 = 119. cairo_fill clears the path,
                      // so the second ellipse is not filled together with the first.
                      for (int s : {-1, 1}) {
                          ellipse(cr, w / 2 + s * 44, h * 0.66, 13, 8);
                          setColour(cr, rgb(255, 130, 150, 0.55));
                          cairo_fill(cr);
                      }
                  }});
    rs.push_back({"hair_front", 160, 86, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      cairo_move_to(cr, 6, h - 6);
                      cairo_curve_to(cr, 4, 10, w - 4, 10, w - 6, h - 6);
                      // The fringe runs back from right to left in five locks. Each ends half a
                      // lock width left of x, at height 66 for even k and 52 for odd k, which
                      // gives the uneven edge. For k = 4, x is 124.4 and the lock ends at 109.6.
                      // The last ends at -8.8, where the clip set by drawPage() cuts it off.
                      for (int k = 4; k >= 0; --k) {
                          const double x = 6 + (w - 12) * k / 5.0;
                          cairo_curve_to(cr, x + 10, h - 34, x - 6, h - 40, x - (w - 12) / 10.0,
                                         h - 20 - (k % 2) * 14);
                      }
                      cairo_close_path(cr);
                      fillVertical(cr, lighter(kHair, 0.25), kHair, 0, h);
                      outline(cr, kLine, 4);
                      cairo_new_path(cr);
                      glint(cr, w * 0.35, 26, 30, 8, 0.5);
                  }});
    rs.push_back({"eyes", 92, 38, [](cairo_t* cr, double w, double h) {
                      for (int s : {-1, 1}) {
                          // Centres at 16 and 76 with a half width of 13 keep both eyes inside the
                          // 92 pixel region, from 3 to 29 and from 63 to 89.
                          const double cx = w / 2 + s * 30;
                          cairo_new_path(cr);
                          ellipse(cr, cx, h / 2, 13, 17);
                          fillVertical(cr, rgb(90, 50, 120), rgb(40, 20, 50), 2, h - 2);
                          cairo_new_path(cr);
                          circle(cr, cx - 4, h / 2 - 6, 5);
                          // White stays the current source after the fill, so the smaller second
                          // highlight needs no colour of its own.
                          setColour(cr, rgb(255, 255, 255));
                          cairo_fill(cr);
                          circle(cr, cx + 4, h / 2 + 6, 2.5);
                          cairo_fill(cr);
                      }
                  }});
    rs.push_back({"mouth", 28, 16, [](cairo_t* cr, double w, double) {
                      cairo_new_path(cr);
                      // With y down, angles from 0.3 to pi - 0.3 sweep the lower part of the
                      // circle, and closing the path adds the straight upper lip, which makes a
                      // smile.
                      cairo_arc(cr, w / 2, 2, 10, 0.3, kPi - 0.3);
                      cairo_close_path(cr);
                      setColour(cr, rgb(220, 60, 90));
                      // The preserving fill keeps the path, so the outline follows the same shape.
                      cairo_fill_preserve(cr);
                      outline(cr, kLine, 2.5);
                  }});
    rs.push_back({"bow", 72, 46, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      cairo_move_to(cr, w / 2, h / 2);
                      cairo_curve_to(cr, w / 2 - 12, 0, 2, 2, 4, h / 2);
                      cairo_curve_to(cr, 2, h - 2, w / 2 - 12, h, w / 2, h / 2);
                      cairo_curve_to(cr, w / 2 + 12, h, w - 2, h - 2, w - 4, h / 2);
                      cairo_curve_to(cr, w - 2, 2, w / 2 + 12, 0, w / 2, h / 2);
                      cairo_close_path(cr);
                      fillVertical(cr, rgb(255, 200, 90), rgb(250, 150, 40), 0, h);
                      outline(cr, kLine, 3);
                      cairo_new_path(cr);
                      circle(cr, w / 2, h / 2, 7);
                      setColour(cr, rgb(255, 110, 170));
                      cairo_fill_preserve(cr);
                      outline(cr, kLine, 2);
                  }});
    rs.push_back({"body", 112, 112, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      cairo_move_to(cr, w / 2 - 24, 6);
                      cairo_line_to(cr, w / 2 + 24, 6);
                      cairo_curve_to(cr, w / 2 + 34, 40, w - 6, h - 30, w - 4, h - 10);
                      cairo_curve_to(cr, w * 0.7, h - 2, w * 0.3, h - 2, 4, h - 10);
                      cairo_curve_to(cr, 6, h - 30, w / 2 - 34, 40, w / 2 - 24, 6);
                      cairo_close_path(cr);
                      fillVertical(cr, lighter(kDress, 0.25), darker(kDress, 0.1), 0, h);
                      outline(cr, kLine, 4);
                      cairo_new_path(cr);
                      // Five stars at x = 26, 41, 56, 71 and 86, centred on the skirt, with y
                      // switching between 86 and 92. They gather in one path and are filled
                      // together after the loop.
                      for (int k = 0; k < 5; ++k) {
                          star(cr, 26 + k * 15, h - 26 + (k % 2) * 6, 5, 2.2, 5);
                      }
                      setColour(cr, rgb(255, 255, 255, 0.9));
                      cairo_fill(cr);
                      cairo_new_path(cr);
                      cairo_move_to(cr, w / 2 - 24, 8);
                      // The collar is an open curve that is only stroked; its 7 pixel line is the
                      // collar itself.
                      cairo_curve_to(cr, w / 2 - 14, 26, w / 2 + 14, 26, w / 2 + 24, 8);
                      setColour(cr, rgb(255, 255, 255));
                      cairo_set_line_width(cr, 7);
                      cairo_stroke(cr);
                  }});
    rs.push_back({"arm", 28, 78, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      roundedRect(cr, 4, 2, w - 8, h - 18, 10);
                      setColour(cr, kSkin);
                      cairo_fill_preserve(cr);
                      outline(cr, kLine, 3);
                      cairo_new_path(cr);
                      // The sleeve goes over the top of the bare arm and the hand over its lower
                      // end, so this order hides both joints.
                      roundedRect(cr, 2, 2, w - 4, 26, 10);
                      fillVertical(cr, lighter(kDress, 0.25), kDress, 2, 28);
                      outline(cr, kLine, 3);
                      cairo_new_path(cr);
                      circle(cr, w / 2, h - 12, 10);
                      setColour(cr, kSkin);
                      cairo_fill_preserve(cr);
                      outline(cr, kLine, 3);
                  }});
    rs.push_back({"leg", 28, 72, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      roundedRect(cr, 7, 0, w - 14, h - 14, 6);
                      setColour(cr, rgb(255, 255, 255));
                      cairo_fill_preserve(cr);
                      outline(cr, kLine, 3);
                      cairo_new_path(cr);
                      // The shoe starts at y = 50, above the lower end of the white part at 58,
                      // and covers that end because it is painted later.
                      roundedRect(cr, 2, h - 22, w - 4, 20, 9);
                      fillVertical(cr, rgb(255, 150, 200), rgb(220, 60, 140), h - 22, h - 2);
                      outline(cr, kLine, 3);
                  }});
    rs.push_back({"bottle", 30, 46, [](cairo_t* cr, double w, double h) {
                      cairo_new_path(cr);
                      roundedRect(cr, w / 2 - 5, 2, 10, 16, 3);
                      setColour(cr, rgb(40, 30, 50));
                      cairo_fill(cr);
                      // The bottle's body begins at y = 16 while the cap reaches down to 18, so
                      // painting the body second hides the cap's lower edge.
                      roundedRect(cr, 3, 16, w - 6, h - 18, 8);
                      fillVertical(cr, rgb(255, 140, 200), rgb(210, 40, 130), 16, h);
                      outline(cr, kLine, 2.5);
                      cairo_new_path(cr);
                      glint(cr, w * 0.35, 26, 4, 7, 0.8);
                  }});
    // Shelf packing, tallest first; equal heights keep their listed order.
    std::vector<Region*> order;
    // Pointers are taken only after the last push_back, because a growing vector moves its
    // elements and would leave earlier pointers dangling. Sorting pointers also leaves rs itself
    // in its listed order.
    for (auto& r : rs) order.push_back(&r);
    // Bow and bottle are both 46 high, so a stable sort is what fixes bow before bottle and keeps
    // their places the same from call to call.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->h > b->h; });
    int x = 2, y = 2, shelf = 0;
    for (Region* r : order) {
        // Starts a new shelf when the region and its 2 pixel gap no longer fit. hair_back, head
        // and body bring x to 442; hair_front would need 442 + 160 + 2 = 604, so it moves to x =
        // 2, y = 2 + 168 + 2 = 172. Only the width is compared with the page; the present set ends
        // at y = 258, and a larger set has to be checked against the page height.
        if (x + r->w + 2 > kPage) {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        r->x = x;
        r->y = y;
        x += r->w + 2;
        shelf = std::max(shelf, r->h);
    }
    return rs;
}

// Paints each region at its packed place. The number is ignored, as there is a single page.
Image drawPage(int) {
    Image img(kPage, kPage);
    Pen cr(img);
    for (const Region& r : regions()) {
        // A cairo clip can only shrink, so without the save and restore the second region would be
        // cut to its overlap with the first, which is empty. The restore also undoes the shift of
        // origin and settings such as the line width changed for the collar. The clip rectangle is
        // given in page coordinates and therefore comes before the translate.
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        cairo_translate(cr, r.x, r.y);
        r.draw(cr, r.w, r.h);
        cairo_restore(cr);
    }
    return img;
}

Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Writes the same places as text, one line per region with name, x, y, width and height, such as
// "region hair_back 2 2 172 168". Names may not contain spaces, since a space separates the
// fields.
Artifact atlas(int) {
    std::ostringstream out;
    out << "# Glimmora title character\n";
    out << "page Main.png " << kPage << ' ' << kPage << '\n';
    for (const Region& r : regions()) {
        out << "region " << r.name << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
    }
    return {std::nullopt, toBytes(out.str())};
}

using Json = nlohmann::ordered_json;

// A null parent becomes a JSON null, which marks the root. The ordered JSON type writes the fields
// in the order they are set here.
Json bone(const char* name, const char* parent, double x, double y, double rotation = 0) {
    Json b;
    b["name"] = name;
    b["parent"] = parent ? Json(parent) : Json(nullptr);
    b["x"] = x;
    b["y"] = y;
    b["rotation"] = rotation;
    b["scaleX"] = 1;
    b["scaleY"] = 1;
    return b;
}

// Turns (time, angle) pairs into an array of objects. Starting from Json::array() makes an empty
// list come out as [] and not as null.
Json rotateKeys(std::initializer_list<std::pair<double, double>> keys) {
    Json a = Json::array();
    for (auto [t, v] : keys) a.push_back({{"time", t}, {"angle", v}});
    return a;
}

// Used for both translate and scale tracks, so the rest value depends on the track: 0, 0 for a
// translate and 1, 1 for a scale.
Json xyKeys(std::initializer_list<std::array<double, 3>> keys) {
    Json a = Json::array();
    for (const auto& k : keys) a.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
    return a;
}

// Tracks shared by Idle and Idle_EB. Each one has the same value at time 0 and at time 2, the
// duration set in skeleton(), so the cycle ends in the pose it began with. Change the duration and
// these last keys together.
Json idleBones() {
    Json bones;
    bones["hips"]["translate"] = xyKeys({{0, 0, 0}, {1, 0, -2}, {2, 0, 0}});
    bones["torso"]["scale"] = xyKeys({{0, 1, 1}, {1, 1.02, 1.03}, {2, 1, 1}});
    bones["head"]["rotate"] = rotateKeys({{0, -3}, {1, 3}, {2, -3}});
    bones["arm_left"]["rotate"] = rotateKeys({{0, 0}, {1, 6}, {2, 0}});
    bones["arm_right"]["rotate"] = rotateKeys({{0, 0}, {1, -6}, {2, 0}});
    bones["bow"]["rotate"] = rotateKeys({{0, 0}, {0.5, 8}, {1.5, -6}, {2, 0}});
    return bones;
}

// Builds the whole skeleton: bones, then one slot and one attachment per entry of atts, then the
// three animations. Bone names in the animations must match those in the bone list, and picture
// sizes are read from regions() so that they follow the atlas.
Artifact skeleton(int) {
    Json j;
    j["name"] = "glimmora-girl";
    j["atlas"] = "Main.atlas";
    j["bones"] = Json::array({
        bone("root", nullptr, 0, 0),
        bone("hips", "root", 0, 64),
        bone("leg_left", "hips", -15, 0),
        bone("leg_right", "hips", 15, 0),
        bone("torso", "hips", 0, 0),
        bone("arm_left", "torso", -42, 86, 14),
        bone("arm_right", "torso", 42, 86, -14),
        bone("head", "torso", 0, 96),
        bone("eyes", "head", 0, 62),
        bone("bow", "head", 54, 128, 20),
    });
    struct Att {
        const char* name;
        const char* region;
        const char* bone;
        double x, y, rotation;
    };
    // The order of this table becomes the order of the slots. The arm and leg pictures each serve
    // two entries, so twelve slots share ten regions, and the attachment name rather than the
    // region name tells left from right.
    const Att atts[] = {
        {"hair_back", "hair_back", "head", 0, 66, 0},
        {"leg_left", "leg", "leg_left", 0, -30, 0},
        {"leg_right", "leg", "leg_right", 0, -30, 0},
        {"arm_left", "arm", "arm_left", 0, -33, 0},
        {"body", "body", "torso", 0, 44, 0},
        {"head", "head", "head", 0, 64, 0},
        {"mouth", "mouth", "head", 0, 30, 0},
        {"eyes", "eyes", "eyes", 0, 0, 0},
        {"hair_front", "hair_front", "head", 0, 106, 0},
        {"bow", "bow", "bow", 0, 0, 0},
        {"bottle", "bottle", "arm_right", 0, -74, 0},
        {"arm_right", "arm", "arm_right", 0, -33, 0},
    };
    const std::vector<Region> rs = regions();
    Json slots = Json::array(), attachments = Json::array();
    for (const Att& a : atts) {
        slots.push_back({{"name", a.name}, {"bone", a.bone}, {"attachment", a.name}});
        // Every region named in atts has to be listed in regions(), as the result is used straight
        // away. arm_left finds arm and takes 28 by 78 from it.
        const auto r =
            std::find_if(rs.begin(), rs.end(), [&](const Region& x) { return x.name == a.region; });
        attachments.push_back({{"name", a.name},
                               {"region", a.region},
                               {"x", a.x},
                               {"y", a.y},
                               {"rotation", a.rotation},
                               {"width", r->w},
                               {"height", r->h}});
    }
    j["slots"] = slots;
    j["attachments"] = attachments;

    Json idle;
    idle["duration"] = 2.0;
    idle["bones"] = idleBones();
    // A JSON value copies deeply, so the eye track added here stays out of idle. The eyes close to
    // a tenth of their height at 1.0 and are open again at 1.1.
    Json blink = idle;
    blink["bones"]["eyes"]["scale"] = xyKeys({{0, 1, 1}, {0.9, 1, 1}, {1.0, 1, 0.1}, {1.1, 1, 1}, {2, 1, 1}});
    Json tap;
    tap["duration"] = 1.2;
    // The jump works together with the scale track below: squashed to 0.88 at 0.15, stretched at
    // the top of the 46 unit rise at 0.4, and squashed again on landing at 0.65. Keys of the two
    // tracks share these times and should move together.
    tap["bones"]["root"]["translate"] =
        xyKeys({{0, 0, 0}, {0.15, 0, 0}, {0.4, 0, 46}, {0.65, 0, 0}, {1.2, 0, 0}});
    tap["bones"]["root"]["scale"] = xyKeys(
        {{0, 1, 1}, {0.15, 1.1, 0.88}, {0.4, 0.95, 1.06}, {0.65, 1.12, 0.86}, {0.85, 1, 1}, {1.2, 1, 1}});
    // Two waves between -150 and -115 while the other arm is held out, then back to rest at the
    // end.
    tap["bones"]["arm_right"]["rotate"] =
        rotateKeys({{0, 0}, {0.3, -150}, {0.5, -115}, {0.7, -150}, {0.9, -115}, {1.2, 0}});
    tap["bones"]["arm_left"]["rotate"] = rotateKeys({{0, 0}, {0.4, 30}, {0.8, 30}, {1.2, 0}});
    tap["bones"]["head"]["rotate"] = rotateKeys({{0, 0}, {0.4, 8}, {0.8, -6}, {1.2, 0}});
    tap["bones"]["eyes"]["scale"] = xyKeys({{0, 1, 1}, {0.3, 1.05, 0.3}, {0.9, 1.05, 0.3}, {1.1, 1, 1}});
    j["animations"] = {{"Idle", idle}, {"Idle_EB", blink}, {"Tap", tap}};
    return {std::nullopt, toBytes(j.dump(2) + "\n")};
}

}  // namespace

// The three outputs refer to one another by name: the skeleton names Main.atlas and the atlas
// names Main.png. Renaming one means changing the text written by the other.
void registerCharacter(Registry& r) {
    r.load("Main.png", drawPage);
    r.add("Main.atlas", atlas);
    r.add("Main.json", skeleton);
}

}  // namespace glimmora::assetgen
