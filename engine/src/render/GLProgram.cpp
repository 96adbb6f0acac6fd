/*
 * Turns a pair of GLSL sources into a linked program, and looks names up in the driver's extension
 * list. buildProgram() puts both stages through compile(); a step that fails deletes the GL
 * objects made so far, leaves the driver's log in `error` and returns 0. All of it works on the GL
 * context current on the calling thread.
 */
#include "render/GLProgram.h"

#include <cstring>

#include "engine/base/DriverTime.h"

namespace engine::render {
namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    // GL counts the terminating zero in this length, so the buffer has room for it; 0 means there
    // is no log.
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

GLuint compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource,
                    const std::vector<std::pair<GLuint, const char*>>& attributes, std::string& error) {
    const DriverTime inDriver;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations given here take effect at the next link, so this has to come before glLinkProgram.
    for (const auto& [location, name] : attributes) glBindAttribLocation(program, location, name);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them when the program goes, so the
    // caller has one name to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        error.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (length > 0) glGetProgramInfoLog(program, length, nullptr, error.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool hasGLExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        // Only a whole word counts: "GL_EXT_texture" is also found at the start of
        // "GL_EXT_texture_storage", where the '_' after it rejects the hit and the search goes on
        // behind it.
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace engine::render
