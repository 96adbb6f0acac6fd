// Pictures for people: a contact sheet of every picture and the hand layout check.
#pragma once

#include <string>

namespace glimmora::assetgen {

// Both read the generated pictures back from assetDir; they return false with a message on failure.
bool writeContactSheet(const std::string& assetDir, const std::string& file, std::string* error);
bool writeLayoutPicture(const std::string& assetDir, const std::string& file, std::string* error);

}  // namespace glimmora::assetgen
