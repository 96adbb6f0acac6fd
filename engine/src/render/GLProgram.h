#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::render {

// Compiles and links a GLSL ES 1.00 program, binding the attributes to the given locations.
// 0 and the driver's log in `error` when it fails.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource,
                    const std::vector<std::pair<GLuint, const char*>>& attributes, std::string& error);

bool hasGLExtension(const char* name);

// The texture u_texture as it is at v_texCoord, untouched: untinted sprites and the window's present.
inline constexpr const char* kTextureOnlyFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

}  // namespace engine::render
