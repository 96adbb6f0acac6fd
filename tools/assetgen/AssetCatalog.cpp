/*
 * Holds a fixed table of file name patterns with number ranges and expands it into the full list
 * of names. The table is built at compile time and never changes, so its order is a contract: the
 * expanded list follows it, and each name carries the index of the row it came from. That index
 * leads back to the row's group and range through the span that exposes the table. Formatting one
 * name is separate, so code that has a pattern and a number can spell a name without expanding
 * everything.
 */
#include "AssetCatalog.h"

#include <array>

namespace glimmora::assets {

namespace {

using enum AssetKind;

// Each row gives pattern, first number, last number, kind and group, with both ends of the range
// included. A row numbered 2 to 14 therefore stands for 13 names, and an unnumbered one uses 0, 0
// so that it still yields one. Ranges of related rows can differ: Main_Pattern_ runs to 14 but its
// thumbnails stop at 13. The thumbnail page in Batches.cpp repeats some of these patterns and
// ranges in its own table, so a change to such a row has to be made there too.
constexpr std::array kFamilies{
    // Splash and title screen.
    AssetFamily{"SplashIPAD.png", 0, 0, Png, "Title"},
    AssetFamily{"MainScreen_Bg.png", 0, 0, Png, "Title"},
    AssetFamily{"main_title_part%d.png", 1, 4, Png, "Title"},
    AssetFamily{"main_pumpkin_On.png", 0, 0, Png, "Title"},
    AssetFamily{"main_pumpkin_Off.png", 0, 0, Png, "Title"},
    AssetFamily{"main_Panel.png", 0, 0, Png, "Title"},
    AssetFamily{"main_Play_Pumpkin.png", 0, 0, Png, "Title"},
    AssetFamily{"main_Play.png", 0, 0, Png, "Title"},
    AssetFamily{"main_More.png", 0, 0, Png, "Title"},
    AssetFamily{"Main.png", 0, 0, Png, "Title"},
    AssetFamily{"Main.atlas", 0, 0, Atlas, "Title"},
    AssetFamily{"Main.json", 0, 0, SkeletonJson, "Title"},
    // Hands view.
    AssetFamily{"Game_Bg_%d.png", 1, 14, Png, "Backgrounds"},
    AssetFamily{"thumb_bg_%d.png", 1, 14, Png, "Backgrounds"},
    AssetFamily{"MainHand_%d.png", 1, 7, Png, "Hands and fingers"},
    AssetFamily{"MainFinger_%d.png", 1, 7, Png, "Hands and fingers"},
    AssetFamily{"Skin_Color_Button_%d.png", 1, 7, Png, "Hands and fingers"},
    AssetFamily{"BigNail_%d.png", 1, 10, Png, "Nail shapes"},
    AssetFamily{"Nail_Shining_%d.png", 1, 10, Png, "Nail shapes"},
    AssetFamily{"Thumb_BigNail_%d.png", 1, 10, Png, "Nail shapes"},
    AssetFamily{"Main_Ring_%d.png", 1, 14, Png, "Rings"},
    AssetFamily{"thumb_ring_%d.png", 2, 14, Png, "Rings"},
    AssetFamily{"Main_bracelet_%d.png", 1, 14, Png, "Bracelets"},
    AssetFamily{"thumb_bracelet_%d.png", 2, 14, Png, "Bracelets"},
    AssetFamily{"Main_Tatoos_%d.png", 1, 14, Png, "Tattoos"},
    AssetFamily{"thumb_tatoos_%d.png", 2, 14, Png, "Tattoos"},
    AssetFamily{"Ready_Match_%d.png", 2, 14, Png, "Ready-made designs"},
    AssetFamily{"thumb_ready_Pattern_%d.png", 2, 14, Png, "Ready-made designs"},
    AssetFamily{"Nail_Hint_%d.png", 1, 5, Png, "Hands view buttons"},
    AssetFamily{"Game2_MainButton_%d.png", 1, 6, Png, "Hands view buttons"},
    AssetFamily{"Game2_MainButton_select%d.png", 1, 6, Png, "Hands view buttons"},
    AssetFamily{"Right_Hand_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"Left_Hand_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"Apply_To_Both_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"Apply_To_All_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"Hand_Color_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"No_Image_Button.png", 0, 0, Png, "Hands view buttons"},
    AssetFamily{"Buttons_setting.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_home.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_share.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_soundon.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_soundoff.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_musicon.png", 0, 0, Png, "Settings"},
    AssetFamily{"Buttons_musicoff.png", 0, 0, Png, "Settings"},
    AssetFamily{"Alert_Bg.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Alert_Popup.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Alert_Yes.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Alert_No.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"MainPanel.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"SubPanel.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"share_Panel.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Paint_Panel_1.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Paint_Panel_Thumb.png", 0, 0, Png, "Dialog and panels"},
    AssetFamily{"Clipart_Panel_%d.png", 1, 6, Png, "Dialog and panels"},
    AssetFamily{"font64.ttf", 0, 0, Font, "Dialog and panels"},
    // The album.
    AssetFamily{"Save_Look_Button.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Button.png", 0, 0, Png, "Album"},
    AssetFamily{"Title_Album_Button.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Back.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Delete.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Frame.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Toast.png", 0, 0, Png, "Album"},
    AssetFamily{"Album_Missing.png", 0, 0, Png, "Album"},
    // Nail editor.
    AssetFamily{"MainButton_%d.png", 1, 8, Png, "Editor tools"},
    AssetFamily{"MainButton_select%d.png", 1, 8, Png, "Editor tools"},
    AssetFamily{"thumbBlank.png", 0, 0, Png, "Editor tools"},
    AssetFamily{"Undo_Button.png", 0, 0, Png, "Editor tools"},
    AssetFamily{"Redo_Button.png", 0, 0, Png, "Editor tools"},
    AssetFamily{"nail_polish%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"SimpleBrush_%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"spart_thumb%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"OpacityBrush_%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"glitter_thumb%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"GlitterBrush_%d.png", 1, 14, Png, "Polish"},
    AssetFamily{"paint.plist", 0, 0, Plist, "Polish"},
    AssetFamily{"glitter_particle.png", 0, 0, Png, "Polish"},
    AssetFamily{"Main_Print_%d.png", 2, 14, Png, "Prints"},
    AssetFamily{"Main_Print_Thumb_%d.png", 2, 14, Png, "Prints"},
    AssetFamily{"color_back1.png", 0, 0, Png, "Prints"},
    AssetFamily{"patten_color_thumb%d.png", 1, 13, Png, "Prints"},
    AssetFamily{"Main_Pattern_%d.png", 1, 14, Png, "Patterns"},
    AssetFamily{"Main_Pattern_Thumb_%d.png", 1, 13, Png, "Patterns"},
    AssetFamily{"Main_Diamond_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    AssetFamily{"Main_Diamond_Thumb_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    AssetFamily{"Main_Diamond2_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    AssetFamily{"Main_Diamond2_Thumb_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    AssetFamily{"Main_Polymer_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    AssetFamily{"Main_Polymer_Thumb_%d.png", 1, 14, Png, "Gems and polymer pieces"},
    // The strips' and palettes' thumbnails again, on one page.
    AssetFamily{"Thumbs.png", 0, 0, Png, "Thumbnails batched"},
    AssetFamily{"Thumbs.atlas", 0, 0, Atlas, "Thumbnails batched"},
    // Sounds.
    AssetFamily{"Background_Music.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"title.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"happy2.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"tap.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"1_menu_item_click.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"2_1_menu_toggle_click_close.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"3_swipe_right.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"4_swipe_left.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"5_arrow.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"6_bottom_icon_click.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"9_close.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"10_tool_select.mp3", 0, 0, Mp3, "Sounds"},
    AssetFamily{"13_popup_close.mp3", 0, 0, Mp3, "Sounds"},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run and indexes taken from it do
// not shift.
std::span<const AssetFamily> assetFamilies() {
    return kFamilies;
}

// Digits already in the pattern stay as they are, and the number gets no leading zeros:
// "Main_Diamond2_%d.png" with 3 gives "Main_Diamond2_3.png". The number is not checked against any
// family's range.
std::string formatAssetName(std::string_view pattern, int n) {
    const auto at = pattern.find("%d");
    // An unnumbered pattern ignores n, which lets callers loop over 0 to 0 without treating it as
    // a special case.
    if (at == std::string_view::npos) return std::string(pattern);
    std::string out(pattern.substr(0, at));
    out += std::to_string(n);
    // Skips the two characters of the placeholder. In "Game_Bg_%d.png" it sits at 8, so the tail
    // starts at 10 with ".png". A second placeholder would be copied as plain text.
    out += pattern.substr(at + 2);
    return out;
}

// Builds a fresh list on each call, so a caller that needs it repeatedly should keep the result. A
// position in this list is not a family index: the third row, main_title_part%d.png, fills
// positions 2 to 5 with family 2 and numbers 1 to 4, and the next name, main_pumpkin_On.png, is at
// position 6 with family 3.
std::vector<AssetName> assetCatalog() {
    std::vector<AssetName> names;
    for (std::size_t f = 0; f < kFamilies.size(); ++f) {
        const AssetFamily& family = kFamilies[f];
        // The inclusive end makes a 0, 0 row run once with number 0. A row whose last number is
        // below its first would add no names.
        for (int n = family.first; n <= family.last; ++n) {
            names.push_back({formatAssetName(family.pattern, n), family.kind, f, n});
        }
    }
    return names;
}

// The views point at string literals, so callers may keep them. With no default case, a compiler
// that checks switches over enums can point out a kind added without a label here.
std::string_view kindName(AssetKind kind) {
    switch (kind) {
        case Png:
            return "PNG";
        case Mp3:
            return "MP3";
        case Plist:
            return "property list";
        case SkeletonJson:
            return "skeleton";
        case Atlas:
            return "atlas";
        case Font:
            return "font";
    }
    // Reached just for a value that matches none of the cases above; it also gives every path a
    // return value.
    return "?";
}

}  // namespace glimmora::assets
