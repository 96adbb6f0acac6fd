#pragma once

#include <GLES2/gl2.h>

namespace engine::render {

// Sets the bound 2D texture's minifying and magnifying filter.
void setTextureFilter(GLint filter);

// A new 2D texture of tightly packed RGBA bytes, clamped at its edges; null `rgba` leaves the contents
// undefined. It is left bound, so the caller rebinds what it needs.
GLuint createTexture(GLsizei width, GLsizei height, const void* rgba, GLint filter);

}  // namespace engine::render
