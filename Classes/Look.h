#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MainPlayarea.h"

// A look: both hands as they stand, and what the editor keeps of each nail, as the album stores it.
// Pictures drawn during play (captured nails, gems, colour pictures) are kept as texels; pictures of
// the game's assets by name. Positions are not kept: they are the layout's.

// Where a sprite's picture comes from.
struct LookPicture {
    enum class Kind { None, Asset, Saved };
    Kind kind = Kind::None;
    std::string asset;  // Kind::Asset
    int saved = -1;     // Kind::Saved: an index into Look::pictures
};

struct LookSprite {
    LookPicture picture;
    bool flippedX = false;
    bool flippedY = false;
};

struct LookNail {
    LookSprite nail;
    LookPicture shine;
    bool hasGems = false;
    LookSprite gems;
    bool gemsMirrored = false;  // put over from the other hand, about the nail's centre line
    bool created = false;       // its "NailCreate" flag
    DesignRecord record;
    LookPicture colour;  // the editor's colour picture
};

struct LookHand {
    bool readyMadeShown = false;
    LookPicture readyMade;
    LookPicture bracelet;
    LookPicture tattoo;
    std::array<int, 5> ringNumbers{};
    std::array<LookPicture, 5> rings;
    std::array<LookNail, 5> nails;  // fingers 1 to 5
};

// A picture drawn during play: a render target's texels (GL's rows, premultiplied) in an area of it,
// transparent elsewhere.
struct LookTexels {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    // Where it was drawn into, as its content area said: sprites draw only that much of it.
    float drawnX = 0, drawnY = 0, drawnWidth = 0, drawnHeight = 0;
};

struct Look {
    int background = 1;
    int skin = 1;
    int leftNailShape = 1;
    int rightNailShape = 1;
    bool leftShown = true;
    bool anyLeftEdited = false;
    bool anyRightEdited = false;
    std::array<LookHand, 2> hands;  // by game::handIndex: 1 left, 0 right
    std::vector<LookTexels> pictures;
};

// The look as the album's row holds it.
std::string lookToText(const Look& look);
// A row's text back as a look; nothing, with what is wrong in `error`, when it is not one this game
// could have saved (a damaged or altered row): numbers out of range, names that are not plain asset
// names, pictures out of bounds.
std::optional<Look> lookFromText(const std::string& text, std::string& error);

// A plain asset name: letters, digits and underscores, then ".png".
bool isPlainPictureName(const std::string& name);
