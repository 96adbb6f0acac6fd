// Every file the game can ask for exists in the asset directory and is valid of its kind.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "AssetCatalog.h"
#include "AssetReaders.h"

namespace glimmora::assettest {
namespace {

using assets::AssetKind;

// Compares whole names, case included, against the catalog and does not look at the disk.
bool inCatalog(const std::string& name) {
    const auto all = assets::assetCatalog();
    return std::any_of(all.begin(), all.end(), [&](const auto& a) { return a.name == name; });
}

TEST(AssetCatalog, NamesAreUniqueAndMatchTheirKind) {
    std::set<std::string> seen;
    for (const auto& a : assets::assetCatalog()) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(seen.insert(a.name).second) << "listed twice";
        // A percent sign would mean that a numbered pattern such as "Game_Bg_%d.png" got into the
        // catalog without its number filled in.
        EXPECT_EQ(a.name.find('%'), std::string::npos);
        // For a name without a dot rfind gives npos, and adding 1 wraps to 0, so the whole name
        // becomes the extension and fails the lookup below.
        const std::string ext = a.name.substr(a.name.rfind('.') + 1);
        const std::map<std::string, AssetKind> kinds{
            {"png", AssetKind::Png},           {"mp3", AssetKind::Mp3},     {"plist", AssetKind::Plist},
            {"json", AssetKind::SkeletonJson}, {"atlas", AssetKind::Atlas}, {"ttf", AssetKind::Font}};
        // Has to stop the test here, since at() on the next line would throw for an unknown
        // extension.
        ASSERT_TRUE(kinds.count(ext));
        EXPECT_EQ(kinds.at(ext), a.kind);
    }
}

// The ends of the numbered ranges the game uses, and numbers it never asks for.
TEST(AssetCatalog, CoversTheEndsOfEveryRange) {
    const char* wanted[] = {"Game_Bg_14.png",
                            "thumb_bg_1.png",
                            "MainHand_7.png",
                            "MainFinger_7.png",
                            "Skin_Color_Button_7.png",
                            "BigNail_10.png",
                            "Nail_Shining_10.png",
                            "Thumb_BigNail_10.png",
                            "Main_Ring_1.png",
                            "thumb_ring_2.png",
                            "Main_Tatoos_14.png",
                            "Ready_Match_2.png",
                            "Ready_Match_14.png",
                            "Main_Pattern_1.png",
                            "Main_Pattern_Thumb_13.png",
                            "Main_Print_2.png",
                            "Main_Print_Thumb_14.png",
                            "patten_color_thumb13.png",
                            "color_back1.png",
                            "Main_Diamond_11.png",
                            "Main_Diamond2_Thumb_14.png",
                            "Main_Polymer_14.png",
                            "GlitterBrush_14.png",
                            "spart_thumb14.png",
                            "Nail_Hint_5.png",
                            "Game2_MainButton_select6.png",
                            "MainButton_select8.png",
                            "Clipart_Panel_6.png",
                            "Buttons_musicoff.png",
                            "main_title_part4.png",
                            "SplashIPAD.png",
                            "paint.plist",
                            "Main.json",
                            "Main.atlas",
                            "font64.ttf",
                            "Background_Music.mp3",
                            "2_1_menu_toggle_click_close.mp3",
                            "13_popup_close.mp3"};
    for (const char* name : wanted) EXPECT_TRUE(inCatalog(name)) << name;
    // Numbers just outside a range, which differs from one family to the next: Game_Bg stops at
    // 14, thumb_ring_1 is absent although Main_Ring_1 exists, and Main_Pattern_Thumb stops at 13
    // where Main_Print_Thumb reaches 14.
    const char* never[] = {"Game_Bg_15.png",         "thumb_ring_1.png",          "Ready_Match_1.png",
                           "Main_Print_1.png",       "Main_Pattern_Thumb_14.png", "patten_color_thumb14.png",
                           "Game2_MainButton_7.png", "MainButton_9.png",          "BigNail_11.png"};
    for (const char* name : never) EXPECT_FALSE(inCatalog(name)) << name;
    const auto all = assets::assetCatalog();
    // An exact count, so a sound added to or removed from the catalog has to be matched here.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& a) { return a.kind == AssetKind::Mp3; }),
              13);
}

void checkPng(const std::string& path) {
    const auto p = readPicture(path);
    // A failed ASSERT returns from this helper alone, not from the test that called it. It keeps
    // the lines below from using an empty picture, and the catalog loop goes on with the next
    // file.
    ASSERT_TRUE(p.has_value()) << "does not decode";
    EXPECT_GT(p->width, 0);
    EXPECT_GT(p->height, 0);
}

void checkMp3(const std::string& path) {
    const Mp3Info info = readMp3(path);
    EXPECT_GE(info.frames, 3);
    // The frames found must account for the file to its last byte, so a cut-off frame or trailing
    // data fails even when the start plays.
    EXPECT_TRUE(info.coversWholeFile) << "stray bytes after " << info.frames << " frames";
    EXPECT_EQ(info.sampleRate, 44100);
}

void checkPlist(const std::string& path) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    const pugi::xml_node dict = doc.child("plist").child("dict");
    ASSERT_TRUE(dict);
    std::map<std::string, pugi::xml_node> values;
    // A plist dict is a flat list in which a key element is followed by its value, so the value is
    // the key's next sibling. Stepping by the name "key" skips over the values.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        values[key.text().get()] = key.next_sibling();
    }
    // Must run before the lookups with [] below, which add an empty entry for a missing key and
    // would make count() find it.
    for (const char* key :
         {"maxParticles", "duration", "emissionRate", "particleLifespan", "angle", "speed", "gravityx",
          "gravityy", "startParticleSize", "finishParticleSize", "startColorRed", "startColorAlpha",
          "finishColorAlpha", "blendFuncSource", "blendFuncDestination", "textureFileName"}) {
        EXPECT_TRUE(values.count(key)) << key;
    }
    // For a missing key the node is empty and reads as 0 or as empty text, so the check fails
    // without crashing.
    EXPECT_GT(values["maxParticles"].text().as_int(), 0);
    EXPECT_GT(values["particleLifespan"].text().as_double(), 0);
    const std::string texture = values["textureFileName"].text().get();
    EXPECT_TRUE(inCatalog(texture)) << texture;
}

void checkAtlas(const std::string& path) {
    std::string error;
    const auto atlas = readAtlas(path, &error);
    ASSERT_TRUE(atlas.has_value()) << error;
    ASSERT_TRUE(inCatalog(atlas->page)) << atlas->page;
    const auto page = readPicture(assetPath(atlas->page));
    ASSERT_TRUE(page.has_value());
    // Region coordinates are pixels of the page picture; if the two sizes differed, regions could
    // pass the bounds below and still miss the picture.
    EXPECT_EQ(page->width, atlas->width);
    EXPECT_EQ(page->height, atlas->height);
    EXPECT_FALSE(atlas->regions.empty());
    for (const auto& [name, r] : atlas->regions) {
        SCOPED_TRACE(name);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        // A region may touch the edge: on a page 1024 wide, x = 1000 with width 24 passes and
        // width 25 fails.
        EXPECT_LE(r.x + r.width, atlas->width);
        EXPECT_LE(r.y + r.height, atlas->height);
    }
}

void checkSkeleton(const std::string& path) {
    std::ifstream in(path);
    // With exceptions turned off a syntax error gives a discarded value, which the next line
    // tests. The at() calls further down do throw on a missing field, and that ends the whole
    // test, not just this file's check.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "does not parse";
    std::string error;
    const auto atlas = readAtlas(assetPath(j.value("atlas", "Main.atlas")), &error);
    ASSERT_TRUE(atlas.has_value()) << error;
    std::set<std::string> bones, attachments;
    for (const auto& b : j.at("bones")) {
        // The first bone is the root and needs no parent. A later one must name a bone already
        // listed, so the order root, hand, finger passes but root, finger, hand fails when finger
        // hangs on hand. This lets a reader resolve parents in one pass.
        if (!bones.empty()) {
            EXPECT_TRUE(bones.count(b.at("parent").get<std::string>())) << "parent after child";
        }
        bones.insert(b.at("name").get<std::string>());
    }
    for (const auto& a : j.at("attachments")) {
        attachments.insert(a.at("name").get<std::string>());
        // An attachment without a region of its own uses the atlas region that bears its name.
        EXPECT_TRUE(atlas->regions.count(a.value("region", a.at("name").get<std::string>())));
    }
    for (const auto& s : j.at("slots")) {
        EXPECT_TRUE(bones.count(s.at("bone").get<std::string>()));
        // A slot may start out empty, with null for its attachment; the field itself must still be
        // there.
        if (s.at("attachment").is_string()) {
            EXPECT_TRUE(attachments.count(s.at("attachment").get<std::string>()));
        }
    }
    std::set<std::string> timelines;
    for (const char* name : {"Idle", "Idle_EB", "Tap"}) {
        SCOPED_TRACE(name);
        // The document is const, and [] with a missing key on a const object is undefined, so the
        // name has to be confirmed first.
        ASSERT_TRUE(j.at("animations").contains(name));
        const auto& anim = j["animations"][name];
        const double duration = anim.at("duration").get<double>();
        EXPECT_GT(duration, 0);
        for (const auto& [bone, props] : anim.at("bones").items()) {
            EXPECT_TRUE(bones.count(bone)) << bone;
            for (const auto& [prop, keys] : props.items()) {
                timelines.insert(prop);
                // Starts below zero so that a first key at time 0 passes. Times must rise
                // strictly: 0, 0.5, 0.5 fails at the third key. A key may sit exactly at the end
                // of the animation.
                double last = -1;
                for (const auto& k : keys) {
                    EXPECT_GT(k.at("time").get<double>(), last) << bone << " " << prop;
                    last = k.at("time").get<double>();
                    EXPECT_LE(last, duration);
                }
            }
        }
    }
    // Gathered over the three animations together, so a single one may lack a kind. The sets must
    // be equal: an unknown kind fails, and so does one that no animation uses.
    EXPECT_EQ(timelines, (std::set<std::string>{"rotate", "scale", "translate"}));
}

void checkFont(const std::string& path) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    // EXPECT and not ASSERT, because returning here would skip the release of the library at the
    // end.
    EXPECT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
    if (face) {
        // Index 0 is FreeType's answer for a character the font does not map. The space is checked
        // along with the letters and punctuation.
        for (char c : std::string("Are you sure? Apply To All!"))
            EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << c;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

TEST(GeneratedAssets, EveryCatalogFileExistsAndIsValidOfItsKind) {
    for (const auto& a : assets::assetCatalog()) {
        SCOPED_TRACE(a.name);
        const std::string path = assetPath(a.name);
        if (!std::filesystem::is_regular_file(path)) {
            // Records the failure and goes on, so one run names all the missing files. The trace
            // above adds the asset's name to failures inside the helpers too.
            ADD_FAILURE() << "missing from " << GLIMMORA_ASSET_DIR;
            continue;
        }
        // Chosen by the kind in the catalog, not by the extension; the catalog test above is what
        // ties the two together.
        switch (a.kind) {
            case AssetKind::Png:
                checkPng(path);
                break;
            case AssetKind::Mp3:
                checkMp3(path);
                break;
            case AssetKind::Plist:
                checkPlist(path);
                break;
            case AssetKind::Atlas:
                checkAtlas(path);
                break;
            case AssetKind::SkeletonJson:
                checkSkeleton(path);
                break;
            case AssetKind::Font:
                checkFont(path);
                break;
        }
    }
}

}  // namespace
}  // namespace glimmora::assettest
