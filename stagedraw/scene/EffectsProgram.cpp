/*
 * Joins three texts into the fragment stage and links it with the vertex stage, which is passed on
 * whole.
 */
#include "scene/EffectsProgram.h"

#include "gl/GlRenderer.h"
#include "scene/EffectsShaders.h"

#include <string>

namespace pelorix::scene {

GLuint effectsProgram(const char* vertex, const char* fragment) {
    // GLSL wants the version line first, so fragment texts must not bring their own.
    const std::string head = "#version 300 es\nprecision highp float;\n";
    std::string log;
    return gl::linkProgram(vertex, head + shaders::common + fragment, log);
}

} // namespace pelorix::scene
