/*
 * Puts together lists of picture file names for two screens. The title's list is fixed, while the
 * hands view's is worked out on each call from shared game state: each hand's nail shape, the skin
 * and background numbers, and the sound and music flags. A list therefore fits only the state at
 * the moment of the call; a later change of that state needs a new call.
 */
#include "ScreenPictures.h"

#include "GameState.h"

namespace game {

std::vector<std::string> titlePictures() {
    return {"MainScreen_Bg.png",
            "main_title_part1.png",
            "main_title_part2.png",
            "main_title_part3.png",
            "main_title_part4.png",
            "main_pumpkin_On.png",
            "Main.png",
            "main_Panel.png",
            "main_Play_Pumpkin.png",
            "main_Play.png",
            "main_More.png",
            "Title_Album_Button.png",
            "main_pumpkin_Off.png"};
}

std::vector<std::string> handsViewPictures() {
    std::vector<std::string> names;
    // Runs start at 1 and include the last number: a count of 6 asks numbered for 1 to 6, and a
    // count of 0 adds nothing.
    auto numberedRun = [&names](const char* pattern, int count) {
        for (int i = 1; i <= count; ++i) names.push_back(numbered(pattern, i));
    };
    // The editor, parked, first: it is built first and the biggest part.
    const int editedShape = handVariables(isLeftOrRightHand).nailShape;
    names.push_back(numbered("BigNail_%d.png", editedShape));
    names.push_back(numbered("MainFinger_%d.png", Skin_No));
    names.push_back(numbered("Nail_Shining_%d.png", editedShape));
    names.insert(names.end(), {"Main_Pattern_1.png", "glitter_particle.png", "SubPanel.png", "MainPanel.png",
                               "share_Panel.png"});
    numberedRun("MainButton_%d.png", 8);
    names.push_back("thumbBlank.png");
    numberedRun("nail_polish%d.png", 14);
    numberedRun("spart_thumb%d.png", 14);
    numberedRun("glitter_thumb%d.png", 14);
    names.push_back("thumb_bg_1.png");  // the thumbnails' atlas page, which the palettes share
    names.insert(names.end(), {"Paint_Panel_1.png", "Paint_Panel_Thumb.png", "Main_Diamond_11.png"});
    numberedRun("Clipart_Panel_%d.png", 6);
    names.insert(names.end(), {"Undo_Button.png", "Redo_Button.png"});
    // The view: its background, the hands, what they wear, its buttons and panels.
    names.push_back(numbered("Game_Bg_%d.png", Background_No));
    names.push_back(numbered("MainHand_%d.png", Skin_No));
    // Both hands are read here, so the shape listed above for the edited hand comes up again. With
    // shape 3 on the edited hand and 5 on the other, the pair for 3 is in the list twice and the
    // pair for 5 once; names are not made unique.
    for (const bool left : {true, false}) {
        const int shape = handVariables(left).nailShape;
        names.push_back(numbered("BigNail_%d.png", shape));
        names.push_back(numbered("Nail_Shining_%d.png", shape));
    }
    names.insert(names.end(),
                 {"Ready_Match_2.png", "Main_bracelet_1.png", "Main_Tatoos_1.png", "Main_Ring_1.png",
                  "Right_Hand_Button.png", "Apply_To_Both_Button.png", "Hand_Color_Button.png"});
    numberedRun("Skin_Color_Button_%d.png", 7);
    names.insert(names.end(), {"Save_Look_Button.png", "Album_Button.png"});
    numberedRun("Nail_Hint_%d.png", 5);
    // Just the icon for the present setting is listed: with sound on and music off,
    // Buttons_soundon.png and Buttons_musicoff.png.
    names.insert(names.end(), {"Buttons_setting.png", "Buttons_home.png", "Buttons_share.png",
                               isSoundOnOff ? "Buttons_soundon.png" : "Buttons_soundoff.png",
                               isMusicOnOff ? "Buttons_musicon.png" : "Buttons_musicoff.png"});
    numberedRun("Game2_MainButton_%d.png", 6);
    names.insert(names.end(), {"Alert_Bg.png", "Alert_Popup.png", "Alert_Yes.png", "Alert_No.png"});
    return names;
}

}  // namespace game
