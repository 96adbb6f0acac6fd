// The pictures fit the places the game shows them at: hands reach their nails and rings, overlays
// cover the nails, shines follow the nail outlines, the editor's finger frames the nail.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AssetReaders.h"
#include "Layout.h"

namespace glimmora::assettest {
namespace {

using layout::Vec2;
constexpr double kPi = 3.14159265358979323846;

Picture load(const std::string& name) {
    auto p = readPicture(assetPath(name));
    EXPECT_TRUE(p.has_value()) << name;
    return p ? *p : Picture{};
}

// Alpha of the picture centred on `centre` (design units, y up) at the design point `at`.
int alphaAt(const Picture& p, Vec2 centre, Vec2 at) {
    return p.alpha(static_cast<int>(std::lround(at.x - centre.x + p.width / 2.0)),
                   static_cast<int>(std::lround(centre.y + p.height / 2.0 - at.y)));
}

// A point `along` nail-picture pixels up the nail of finger f (nail space is scaled and turned).
Vec2 upTheNail(const layout::FingerPlacement& f, double along) {
    const double a = f.nailRotation * kPi / 180;
    return {f.nail.x + std::sin(a) * along * f.nailScale, f.nail.y + std::cos(a) * along * f.nailScale};
}

TEST(AssetLayout, LeftHandReachesEveryNailAndRing) {
    for (int skin = 1; skin <= 7; ++skin) {
        const Picture hand = load("MainHand_" + std::to_string(skin) + ".png");
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE("skin " + std::to_string(skin) + " finger " + std::to_string(i + 1));
            const auto& f = layout::kLeftFingers[i];
            EXPECT_EQ(alphaAt(hand, layout::kLeftHand, f.ring), 255) << "no finger under the ring";
            EXPECT_EQ(alphaAt(hand, layout::kLeftHand, upTheNail(f, -20)), 255)
                << "no finger at the nail root";
            EXPECT_EQ(alphaAt(hand, layout::kLeftHand, upTheNail(f, 120)), 255)
                << "no fingertip under the nail";
        }
        EXPECT_EQ(alphaAt(hand, layout::kLeftHand, layout::kLeftBracelet), 255)
            << "no wrist under the bracelet";
        EXPECT_EQ(alphaAt(hand, layout::kLeftHand, layout::kLeftTattoo), 255) << "no hand under the tattoo";
    }
}

TEST(AssetLayout, ReadyMadeDesignsCoverTheFiveNails) {
    for (int n = 2; n <= 14; ++n) {
        const Picture overlay = load("Ready_Match_" + std::to_string(n) + ".png");
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE("design " + std::to_string(n) + " finger " + std::to_string(i + 1));
            const auto& f = layout::kLeftFingers[i];
            for (double along : {30.0, 120.0, 200.0}) {
                EXPECT_EQ(alphaAt(overlay, layout::kLeftReadyMade, upTheNail(f, along)), 255) << along;
            }
        }
        // Between the nails it is clear, so the fingers show.
        EXPECT_EQ(alphaAt(overlay, layout::kLeftReadyMade, layout::kLeftFingers[2].ring), 0);
    }
}

TEST(AssetLayout, NailShapesDifferAndShinesFollowTheirOutline) {
    std::vector<Picture> nails;
    for (int s = 1; s <= 10; ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        const Picture nail = load("BigNail_" + std::to_string(s) + ".png");
        const Picture shine = load("Nail_Shining_" + std::to_string(s) + ".png");
        ASSERT_EQ(nail.width, shine.width);
        ASSERT_EQ(nail.height, shine.height);
        int outside = 0, shown = 0;
        for (int y = 0; y < nail.height; ++y) {
            for (int x = 0; x < nail.width; ++x) {
                if (shine.alpha(x, y) > 8 && nail.alpha(x, y) == 0) ++outside;
                if (shine.alpha(x, y) > 8) ++shown;
            }
        }
        EXPECT_EQ(outside, 0) << "shine pixels outside the nail";
        EXPECT_GT(shown, 500) << "the shine shows nothing";
        // The nail is the editor's mask: solid in the bed, and its root on the bottom row.
        EXPECT_EQ(nail.alpha(nail.width / 2, nail.height - 20), 255);
        EXPECT_EQ(nail.alpha(nail.width / 2, nail.height - 150), 255);
        EXPECT_GT(nail.alpha(nail.width / 2, nail.height - 1), 0);
        nails.push_back(nail);
    }
    for (std::size_t a = 0; a < nails.size(); ++a) {
        for (std::size_t b = a + 1; b < nails.size(); ++b) {
            int differ = 0;
            for (int y = 0; y < nails[a].height; ++y)
                for (int x = 0; x < nails[a].width; ++x)
                    differ += (nails[a].alpha(x, y) > 127) != (nails[b].alpha(x, y) > 127);
            EXPECT_GT(differ, nails[a].width * nails[a].height / 100)
                << "shapes " << a + 1 << " and " << b + 1;
        }
    }
}

TEST(AssetLayout, EditorFingerFramesTheNailBase) {
    const Vec2 base = layout::kEditorNailBase;
    const Picture nail = load("BigNail_5.png");  // the narrowest tip still has the shared bed
    for (int skin = 1; skin <= 7; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        const Picture finger = load("MainFinger_" + std::to_string(skin) + ".png");
        // Clear over the nail bed, skin beside it and below the root.
        EXPECT_EQ(alphaAt(finger, layout::kEditorFinger, {base.x, base.y + 60}), 0);
        EXPECT_EQ(alphaAt(finger, layout::kEditorFinger, {base.x + 80, base.y + 120}), 0);
        EXPECT_EQ(alphaAt(finger, layout::kEditorFinger, {base.x - 130, base.y + 60}), 255);
        EXPECT_EQ(alphaAt(finger, layout::kEditorFinger, {base.x + 130, base.y + 60}), 255);
        EXPECT_EQ(alphaAt(finger, layout::kEditorFinger, {base.x, base.y - 40}), 255);
        // Wherever the finger leaves a hole near the nail, the nail fills it.
        for (int dy = 10; dy < 200; dy += 10) {
            for (int dx = -140; dx <= 140; dx += 5) {
                const Vec2 p{base.x + dx, base.y + dy};
                if (alphaAt(finger, layout::kEditorFinger, p) > 0) continue;
                const int nx = static_cast<int>(std::lround(nail.width / 2.0 + dx));
                const int ny = nail.height - dy;
                const bool overTheBed = std::abs(dx) < 100;
                if (overTheBed) {
                    EXPECT_EQ(nail.alpha(nx, ny), 255) << dx << "," << dy;
                }
            }
        }
    }
}

// A picture as the title screen shows it: at its layout place and anchor, unscaled, perhaps mirrored.
struct Shown {
    Picture picture;
    Vec2 at;
    Vec2 anchor{0.5, 0.5};
    bool mirrored = false;

    double left() const { return at.x - anchor.x * picture.width; }
    double bottom() const { return at.y - anchor.y * picture.height; }
    // Alpha at a design point (y up).
    int alphaAt(Vec2 p) const {
        int x = static_cast<int>(std::floor(p.x - left()));
        const int y = picture.height - 1 - static_cast<int>(std::floor(p.y - bottom()));
        if (mirrored) x = picture.width - 1 - x;
        return picture.alpha(x, y);
    }
};

std::vector<Shown> titleLetters() {
    std::vector<Shown> parts{{load("main_title_part1.png"), layout::kTitlePart1, layout::kTitlePart1Anchor}};
    for (std::size_t i = 0; i < 3; ++i) {
        parts.push_back({load("main_title_part" + std::to_string(i + 2) + ".png"), layout::kTitleParts234[i],
                         layout::kTitleWordAnchor});
    }
    return parts;
}

// Both frames of both pumpkins; the left one is mirrored.
std::vector<Shown> titlePumpkins() {
    std::vector<Shown> pumpkins;
    for (const char* frame : {"main_pumpkin_On.png", "main_pumpkin_Off.png"}) {
        pumpkins.push_back({load(frame), layout::kRightPumpkin, layout::kPumpkinAnchor});
        pumpkins.push_back({load(frame), layout::kLeftPumpkin, layout::kPumpkinAnchor, true});
    }
    return pumpkins;
}

TEST(AssetLayout, TitleScreenPicturesStayOnTheScreen) {
    std::vector<std::pair<std::string, Shown>> shown;
    for (const Shown& s : titleLetters()) shown.push_back({"letters", s});
    for (const Shown& s : titlePumpkins()) shown.push_back({"pumpkin", s});
    shown.push_back({"main_Panel.png", {load("main_Panel.png"), layout::kTitlePanel}});
    shown.push_back({"main_Play_Pumpkin.png", {load("main_Play_Pumpkin.png"), layout::kPlayButton}});
    shown.push_back({"main_More.png", {load("main_More.png"), layout::kMoreButton}});
    for (const auto& [name, s] : shown) {
        SCOPED_TRACE(name + " at " + std::to_string(s.at.x) + "," + std::to_string(s.at.y));
        int outside = 0;
        for (int y = 0; y < s.picture.height; ++y) {
            for (int x = 0; x < s.picture.width; ++x) {
                if (s.picture.alpha(x, y) == 0) continue;
                const double px = s.left() + x, py = s.bottom() + s.picture.height - 1 - y;
                outside +=
                    px < 0 || px + 1 > layout::kDesignWidth || py < 0 || py + 1 > layout::kDesignHeight;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

// The pumpkins sit high in their pictures so that, at rest, they float clear of the name's letters.
TEST(AssetLayout, PumpkinsRestClearOfTheTitleLetters) {
    const auto letters = titleLetters();
    for (const Shown& pumpkin : titlePumpkins()) {
        SCOPED_TRACE(pumpkin.at.x);
        int touching = 0;
        for (int y = 0; y < pumpkin.picture.height; ++y) {
            for (int x = 0; x < pumpkin.picture.width; ++x) {
                const Vec2 p{pumpkin.left() + x + 0.5, pumpkin.bottom() + y + 0.5};
                if (pumpkin.alphaAt(p) == 0) continue;
                for (const Shown& part : letters) touching += part.alphaAt(p) > 0;
            }
        }
        EXPECT_EQ(touching, 0);
    }
}

// The title screen puts the word "play" below the middle of the play pumpkin; the pumpkin's picture has
// a light band there for it.
TEST(AssetLayout, PlayWordSitsOnThePlayPumpkinsBand) {
    const Picture pumpkin = load("main_Play_Pumpkin.png");
    const Picture word = load("main_Play.png");
    const double left = (pumpkin.width - word.width) / 2.0;
    const double top = (pumpkin.height - word.height) / 2.0 + layout::kPlayWordDrop;  // y down
    int solid = 0, offTheBand = 0;
    for (int y = 0; y < word.height; ++y) {
        for (int x = 0; x < word.width; ++x) {
            if (word.alpha(x, y) <= 128) continue;
            ++solid;
            const int px = static_cast<int>(left) + x, py = static_cast<int>(top) + y;
            ASSERT_TRUE(px >= 0 && px < pumpkin.width && py >= 0 && py < pumpkin.height) << x << "," << y;
            const auto* c = &pumpkin.rgba[static_cast<std::size_t>(py * pumpkin.width + px) * 4];
            const bool light = c[3] == 255 && c[0] >= 200 && c[1] >= 200 && c[2] >= 200;
            offTheBand += !light;
        }
    }
    ASSERT_GT(solid, 1000) << "the word shows nothing";
    // The anti-aliased tips of a letter may touch the band's rounded outline.
    EXPECT_LE(offTheBand, solid / 200) << offTheBand << " of " << solid << " word pixels off the band";
}

TEST(AssetLayout, NoneChoicesAreClearButKeepTheirTapArea) {
    struct Case {
        const char* none;
        const char* other;
    };
    const Case cases[] = {{"Main_Ring_1.png", "Main_Ring_2.png"},
                          {"Main_bracelet_1.png", "Main_bracelet_2.png"},
                          {"Main_Tatoos_1.png", "Main_Tatoos_2.png"},
                          {"Main_Pattern_1.png", "Main_Pattern_2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.none);
        const Picture none = load(c.none), other = load(c.other);
        EXPECT_EQ(none.width, other.width);
        EXPECT_EQ(none.height, other.height);
        int opaque = 0;
        for (int y = 0; y < none.height; ++y)
            for (int x = 0; x < none.width; ++x) opaque += none.alpha(x, y) > 0;
        EXPECT_EQ(opaque, 0);
    }
}

// The dialog writes its messages with the game's font at size 40; every line must fit the popup.
TEST(AssetLayout, DialogMessagesFitThePopup) {
    const Picture popup = load("Alert_Popup.png");
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, assetPath("font64.ttf").c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 40);
    const char* messages[] = {
        "Are you sure you want to \n choose another kind of nail? \n All change will be lost.",
        "If you want to design your own nails, \n these nail stickers will be lost.",
        "Are you sure to apply these \n designs to both hands ?",
        "Are you sure to apply these \n designs to all nails ?",
    };
    for (const char* message : messages) {
        std::istringstream lines(message);
        std::string line;
        while (std::getline(lines, line)) {
            double width = 0;
            for (char c : line) {
                ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_HINTING), 0);
                width += face->glyph->advance.x / 64.0;
            }
            EXPECT_LT(width, popup.width - 24) << line;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace
}  // namespace glimmora::assettest
