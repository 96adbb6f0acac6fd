#pragma once

#include <string>
#include <vector>

// The pictures a screen is built with, in the order it asks for them, to be decoded ahead while the
// screen before it shows (engine::Textures::prefetch): built from them, the screen's first frame
// decodes nothing. A picture left out is only decoded when asked for, as before.
namespace game {

// The title screen, from the splash.
std::vector<std::string> titlePictures();
// The hands view and its parked editor, from the title, for the game-wide state as it stands.
std::vector<std::string> handsViewPictures();

}  // namespace game
