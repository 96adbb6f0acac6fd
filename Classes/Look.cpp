/*
 * Turns a look, that is both hands with their nails, rings and decorations, into JSON text and
 * back. Writing nests one small function per part, from picture up to hand, and tests nothing.
 * Reading mirrors it through a Reader, whose methods return false on the first bad value and keep
 * the reason, so calls chain with && and stop there. The picture list has to be read before the
 * hands, because a hand refers to saved pictures by their index in that list. A key added on one
 * side needs its counterpart on the other.
 */
#include "Look.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// The row's layout; a row of another version is refused rather than misread.
constexpr int kVersion = 1;
// Far more than the editor's area: a position past it is a damaged row.
constexpr float kFarthest = 100000.0f;
constexpr int kLargestPicture = 4096;
// The most entries one list may hold, applied separately to each list that is read; a longer one
// is refused before its entries are looked at.
constexpr size_t kMostPieces = 10000;

// A picture is an object with one key, "asset" with a file name or "saved" with an index into the
// look's picture list. Any other kind becomes null, which Reader::picture takes back as a default
// picture.
json pictureJson(const LookPicture& p) {
    switch (p.kind) {
        case LookPicture::Kind::Asset:
            return json{{"asset", p.asset}};
        case LookPicture::Kind::Saved:
            return json{{"saved", p.saved}};
        default:
            return nullptr;
    }
}

json spriteJson(const LookSprite& s) {
    return json{{"picture", pictureJson(s.picture)}, {"flipX", s.flippedX}, {"flipY", s.flippedY}};
}

// The record keeps its prints and cliparts as parallel lists, and here each index becomes one
// object. The names set the count, so positions, colours, rotations and scales must be at least as
// long as their names. Only the flip lists may be shorter: with three prints and one flip entry,
// prints 2 and 3 are written as not flipped.
json recordJson(const DesignRecord& r) {
    json prints = json::array();
    for (size_t k = 0; k < r.printNames.size(); ++k) {
        const engine::Rgb c = r.printColours[k];
        prints.push_back({{"name", r.printNames[k]},
                          {"x", r.printPositions[k].x},
                          {"y", r.printPositions[k].y},
                          {"rgb", {c.r, c.g, c.b}},
                          {"flipX", k < r.printFlipped.size() && r.printFlipped[k]}});
    }
    json cliparts = json::array();
    for (size_t k = 0; k < r.clipartNames.size(); ++k) {
        cliparts.push_back({{"name", r.clipartNames[k]},
                            {"x", r.clipartPositions[k].x},
                            {"y", r.clipartPositions[k].y},
                            {"rotation", r.clipartRotations[k]},
                            {"scale", r.clipartScales[k]},
                            {"flipX", k < r.clipartFlipped.size() && r.clipartFlipped[k]}});
    }
    return json{{"pattern", r.patternNumber},
                {"colourFlipped", r.colourFlipped},
                {"patternFlipped", r.patternFlipped},
                {"prints", prints},
                {"cliparts", cliparts}};
}

json handJson(const LookHand& h) {
    json nails = json::array();
    for (const LookNail& n : h.nails) {
        // The gems key is written even without gems, as null, because the reader refuses a nail
        // where the key is absent.
        nails.push_back({{"nail", spriteJson(n.nail)},
                         {"shine", pictureJson(n.shine)},
                         {"gems", n.hasGems ? spriteJson(n.gems) : json(nullptr)},
                         {"gemsMirrored", n.gemsMirrored},
                         {"created", n.created},
                         {"record", recordJson(n.record)},
                         {"colour", pictureJson(n.colour)}});
    }
    json rings = json::array();
    // The order in the list is the finger: entry 0 is finger 1. The reader goes by position alone.
    for (size_t f = 0; f < h.rings.size(); ++f)
        rings.push_back({{"number", h.ringNumbers[f]}, {"picture", pictureJson(h.rings[f])}});
    return json{{"readyMadeShown", h.readyMadeShown},
                {"readyMade", pictureJson(h.readyMade)},
                {"bracelet", pictureJson(h.bracelet)},
                {"tattoo", pictureJson(h.tattoo)},
                {"rings", rings},
                {"nails", nails}};
}

// Reading: every step checks what it takes, so a damaged row is refused with a reason.
struct Reader {
    // Holds the first reason only. An outer step that fails because an inner one did calls fail
    // again, and the more exact inner message stays.
    std::string error;
    // Upper limit for saved picture indices; lookFromText sets it once the picture list is read,
    // before either hand.
    size_t pictureCount = 0;

    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    // Both limits are included. The value is compared as 64 bits before it is narrowed, so
    // 4294967297 is refused instead of turning into 1. A number written as 3.0 is no whole number
    // here. The key is looked for first because [] on a const json requires it to exist.
    bool integer(const json& j, const char* key, int low, int high, int& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer())
            return fail(std::string("no whole number ") + key);
        const auto v = j[key].get<long long>();
        if (v < low || v > high) return fail(std::string(key) + " out of range");
        out = static_cast<int>(v);
        return true;
    }
    bool flag(const json& j, const char* key, bool& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_boolean())
            return fail(std::string("no flag ") + key);
        out = j[key].get<bool>();
        return true;
    }
    // Takes whole numbers as well as fractions, within 100000 either way. The limit is tested on
    // the double, before the value is narrowed to float.
    bool number(const json& j, const char* key, float& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number())
            return fail(std::string("no number ") + key);
        const double v = j[key].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > kFarthest) return fail(std::string(key) + " out of range");
        out = static_cast<float>(v);
        return true;
    }
    bool name(const json& j, const char* key, std::string& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_string())
            return fail(std::string("no name ") + key);
        out = j[key].get<std::string>();
        // The message quotes at most 80 characters, so a huge damaged name does not end up whole
        // in the error.
        if (!isPlainPictureName(out)) return fail("not a picture name: " + out.substr(0, 80));
        return true;
    }
    // Null is a valid answer and leaves the default picture. Should both keys be present, "asset"
    // wins.
    bool picture(const json& j, LookPicture& out) {
        out = LookPicture{};
        if (j.is_null()) return true;
        if (j.is_object() && j.contains("asset")) {
            out.kind = LookPicture::Kind::Asset;
            return name(j, "asset", out.asset);
        }
        if (j.is_object() && j.contains("saved")) {
            out.kind = LookPicture::Kind::Saved;
            // With three pictures the index may be 0 to 2. With none the upper limit is -1, so
            // every index is refused.
            return integer(j, "saved", 0, static_cast<int>(pictureCount) - 1, out.saved);
        }
        return fail("a picture that is neither an asset nor saved");
    }
    // The key has to be present even when there is no picture; its value is then null.
    bool pictureAt(const json& j, const char* key, LookPicture& out) {
        if (!j.is_object() || !j.contains(key)) return fail(std::string("no picture ") + key);
        return picture(j[key], out);
    }
    bool sprite(const json& j, LookSprite& out) {
        return pictureAt(j, "picture", out.picture) && flag(j, "flipX", out.flippedX) &&
               flag(j, "flipY", out.flippedY);
    }
    // Hands back a pointer into the parsed document instead of a copy, so it is good only while
    // that document lives.
    bool list(const json& j, const char* key, const json*& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_array() || j[key].size() > kMostPieces)
            return fail(std::string("no list ") + key);
        out = &j[key];
        return true;
    }
    // Appends to the record's lists without emptying them, so it expects a fresh record.
    bool record(const json& j, DesignRecord& r) {
        const json* prints = nullptr;
        const json* cliparts = nullptr;
        if (!integer(j, "pattern", 0, 1000, r.patternNumber) || !flag(j, "colourFlipped", r.colourFlipped) ||
            !flag(j, "patternFlipped", r.patternFlipped) || !list(j, "prints", prints) ||
            !list(j, "cliparts", cliparts))
            return false;
        for (const json& p : *prints) {
            std::string n;
            float x = 0, y = 0;
            bool flipped = false;
            if (!name(p, "name", n) || !number(p, "x", x) || !number(p, "y", y) || !flag(p, "flipX", flipped))
                return false;
            if (!p["rgb"].is_array() || p["rgb"].size() != 3) return fail("a print without its tint");
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                if (!p["rgb"][c].is_number_integer() || p["rgb"][c].get<int>() < 0 ||
                    p["rgb"][c].get<int>() > 255)
                    return fail("a print's tint out of range");
                rgb[c] = p["rgb"][c].get<int>();
            }
            // The lists grow together, and only after the whole print has passed, so one index
            // means the same print in all of them.
            r.printNames.push_back(n);
            r.printPositions.emplace_back(x, y);
            r.printColours.push_back(engine::Rgb{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                                                 static_cast<uint8_t>(rgb[2])});
            r.printFlipped.push_back(flipped);
        }
        for (const json& c : *cliparts) {
            std::string n;
            float x = 0, y = 0, rotation = 0, scale = 0;
            bool flipped = false;
            if (!name(c, "name", n) || !number(c, "x", x) || !number(c, "y", y) ||
                !number(c, "rotation", rotation) || !number(c, "scale", scale) || !flag(c, "flipX", flipped))
                return false;
            // Added after all checks, as with the prints; rotation and scale pass the same finite
            // and 100000 test as the position.
            r.clipartNames.push_back(n);
            r.clipartPositions.emplace_back(x, y);
            r.clipartRotations.push_back(rotation);
            r.clipartScales.push_back(scale);
            r.clipartFlipped.push_back(flipped);
        }
        return true;
    }
    bool nail(const json& j, LookNail& n) {
        if (!j.is_object() || !j.contains("nail") || !sprite(j["nail"], n.nail) ||
            !pictureAt(j, "shine", n.shine) || !j.contains("gems") ||
            !flag(j, "gemsMirrored", n.gemsMirrored) || !flag(j, "created", n.created) ||
            !j.contains("record") || !record(j["record"], n.record) || !pictureAt(j, "colour", n.colour))
            return fail("a nail without all it needs");
        // Null means no gems and leaves n.gems untouched; anything else must read as a full
        // sprite.
        n.hasGems = !j["gems"].is_null();
        return !n.hasGems || sprite(j["gems"], n.gems);
    }
    bool hand(const json& j, LookHand& h) {
        const json* rings = nullptr;
        const json* nails = nullptr;
        if (!flag(j, "readyMadeShown", h.readyMadeShown) || !pictureAt(j, "readyMade", h.readyMade) ||
            !pictureAt(j, "bracelet", h.bracelet) || !pictureAt(j, "tattoo", h.tattoo) ||
            !list(j, "rings", rings) || !list(j, "nails", nails))
            return false;
        // Tested before the loop, which indexes entries 0 to 4 without looking at the sizes again.
        if (rings->size() != 5 || nails->size() != 5) return fail("a hand without five fingers");
        for (size_t f = 0; f < 5; ++f) {
            if (!integer((*rings)[f], "number", 1, 1000, h.ringNumbers[f]) ||
                !pictureAt((*rings)[f], "picture", h.rings[f]) || !nail((*nails)[f], h.nails[f]))
                return false;
        }
        return true;
    }
    // The order matters, since each limit uses values read just before it: the size, then the
    // corner inside it, then the area that still fits. With width 64, x may be 0 to 63, and with x
    // at 60 the area may be 1 to 4 wide.
    bool texels(const json& j, LookTexels& t) {
        return integer(j, "width", 1, kLargestPicture, t.width) &&
               integer(j, "height", 1, kLargestPicture, t.height) && integer(j, "x", 0, t.width - 1, t.x) &&
               integer(j, "y", 0, t.height - 1, t.y) &&
               integer(j, "areaWidth", 1, t.width - t.x, t.areaWidth) &&
               integer(j, "areaHeight", 1, t.height - t.y, t.areaHeight) && drawnArea(j, t);
    }
    // Four numbers in fixed order: x, y, width, height, as lookToText writes them.
    bool drawnArea(const json& j, LookTexels& t) {
        if (!j.contains("drawn") || !j["drawn"].is_array() || j["drawn"].size() != 4)
            return fail("no drawn area");
        float v[4];
        for (size_t k = 0; k < 4; ++k) {
            const json& n = j["drawn"][k];
            if (!n.is_number() || !std::isfinite(n.get<double>()) || std::fabs(n.get<double>()) > kFarthest)
                return fail("a drawn area out of range");
            v[k] = static_cast<float>(n.get<double>());
        }
        // Tested after narrowing to float, so a size too tiny for a float, such as 1e-60, has
        // become 0 and is refused too.
        if (!(v[2] > 0 && v[3] > 0)) return fail("an empty drawn area");
        t.drawnX = v[0];
        t.drawnY = v[1];
        t.drawnWidth = v[2];
        t.drawnHeight = v[3];
        return true;
    }
};

}  // namespace

// Letters, digits and underscores followed by ".png", at most 100 characters in all and at least
// one before the ending. "Ring_3.png" passes; ".png", "a.b.png" and "a/b.png" do not, so a name
// cannot contain a folder.
bool isPlainPictureName(const std::string& name) {
    constexpr std::string_view kEnding = ".png";
    if (name.size() <= kEnding.size() || name.size() > 100) return false;
    if (name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) != 0) return false;
    for (size_t i = 0; i + kEnding.size() < name.size(); ++i) {
        const char c = name[i];
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

// Values must already lie in the ranges lookFromText accepts, or the text will not read back. For
// each picture only its sizes and areas are written, not its pixels. Hand 0 is the right and hand
// 1 the left, as handIndex numbers them.
std::string lookToText(const Look& look) {
    json pictures = json::array();
    for (const LookTexels& t : look.pictures) {
        pictures.push_back({{"width", t.width},
                            {"height", t.height},
                            {"x", t.x},
                            {"y", t.y},
                            {"areaWidth", t.areaWidth},
                            {"areaHeight", t.areaHeight},
                            {"drawn", {t.drawnX, t.drawnY, t.drawnWidth, t.drawnHeight}}});
    }
    const json j{{"version", kVersion},
                 {"background", look.background},
                 {"skin", look.skin},
                 {"leftNailShape", look.leftNailShape},
                 {"rightNailShape", look.rightNailShape},
                 {"leftShown", look.leftShown},
                 {"anyLeftEdited", look.anyLeftEdited},
                 {"anyRightEdited", look.anyRightEdited},
                 {"right", handJson(look.hands[0])},
                 {"left", handJson(look.hands[1])},
                 {"pictures", pictures}};
    return j.dump();
}

std::optional<Look> lookFromText(const std::string& text, std::string& error) {
    // With exceptions switched off, malformed text gives a discarded value, which is turned into
    // an ordinary failure below.
    const json j = json::parse(text, nullptr, false);
    Reader read;
    Look look;
    int version = 0;
    const json* pictures = nullptr;
    bool ok = !j.is_discarded() || read.fail("not a look's text");
    // Low and high limit are both kVersion, so any other version ends here as "version out of
    // range".
    ok = ok && read.integer(j, "version", kVersion, kVersion, version) &&
         read.integer(j, "background", 1, 14, look.background) && read.integer(j, "skin", 1, 7, look.skin) &&
         read.integer(j, "leftNailShape", 1, 10, look.leftNailShape) &&
         read.integer(j, "rightNailShape", 1, 10, look.rightNailShape) &&
         read.flag(j, "leftShown", look.leftShown) && read.flag(j, "anyLeftEdited", look.anyLeftEdited) &&
         read.flag(j, "anyRightEdited", look.anyRightEdited) && read.list(j, "pictures", pictures);
    if (ok) {
        for (const json& p : *pictures) {
            LookTexels t;
            if (!(ok = read.texels(p, t))) break;
            look.pictures.push_back(t);
        }
        // Must come before the hands are read: at its starting value of 0 every saved picture in
        // them would be refused.
        read.pictureCount = look.pictures.size();
    }
    ok = ok && j.contains("right") && read.hand(j["right"], look.hands[0]) && j.contains("left") &&
         read.hand(j["left"], look.hands[1]);
    if (!ok) {
        // A missing "right" or "left" key stops the chain without a reason of its own, hence the
        // general message. On success the caller's error text is left as it was.
        error = read.error.empty() ? "not a look's text" : read.error;
        return std::nullopt;
    }
    return look;
}
