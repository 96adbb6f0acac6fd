#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace engine::text {

// One FreeType face per font file, opened on first use and kept for the run. Main thread only.
// Null when the file is missing or not a usable font; error then says why.
FT_Face findFace(const std::string& fontFile, std::string& error);

}  // namespace engine::text
