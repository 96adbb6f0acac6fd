#pragma once

#include <string>

#include "engine/scene/Node.h"

// A short line over the top of a screen that shows for a moment and goes: what became of a save or a
// deletion, or why it could not be done.
class AlbumToast : public engine::Node {
  public:
    static constexpr int kTag = 46001;
    static constexpr float kShownSeconds = 1.6f;
    // Replaces the toast the screen shows, if any.
    static void show(engine::Node* screen, const std::string& text);

    // Takes what the album finished since the last call, logs it and tells the player on `screen`.
    // Returns whether the album still has work under way.
    static bool reportOutcomes(engine::Node* screen);

  protected:
    AlbumToast() = default;
};

namespace game {

inline constexpr const char* kLookSaved = "Saved to your album";
inline constexpr const char* kAlbumFullMessage =
    "Your album is full (100 looks):\ndelete one to save this look";
inline constexpr const char* kDiskFullMessage = "No room left on this device:\nthe look was not saved";
inline constexpr const char* kStillSavingMessage = "Still saving the last look:\ntry again in a moment";
inline constexpr const char* kSaveFailedMessage = "The look could not be saved";
inline constexpr const char* kRemoveFailedMessage = "The look could not be deleted";

}  // namespace game
