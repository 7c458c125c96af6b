/*
 * Compiles a vertex and a fragment shader and links them into one GL program, giving 0 when either
 * stage or the link fails; it needs a current GL context.
 */
#include "scene/EffectsProgram.h"

#include "scene/EffectsShaders.h"

#include <string>

namespace pelorix::scene {

namespace {

GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint effectsProgram(const char* vertex, const char* fragment) {
    // Only the fragment source gets this head and the common part; the vertex text is compiled
    // just as it is passed.
    const std::string head = "#version 300 es\nprecision highp float;\n";
    const GLuint v = compile(GL_VERTEX_SHADER, vertex);
    const GLuint f = compile(GL_FRAGMENT_SHADER, head + shaders::common + fragment);
    GLuint p = 0;
    if (v && f) {
        p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint ok = GL_FALSE;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(p);
            p = 0;
        }
    }
    // A shader attached to a program is merely marked here and goes with the program.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return p;
}

} // namespace pelorix::scene
