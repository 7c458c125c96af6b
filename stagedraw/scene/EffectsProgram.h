#pragma once
// Shader programs of the layers drawn over the stage's frame (effects, waterfall): GLSL ES 3.00,
// the fragment stage prefixed with the shared colour helpers, so the same sources serve WebGL 2.
#include <GLES3/gl3.h>

namespace pelorix::scene {

// The linked program, or 0 when either stage fails to compile or the link fails.
GLuint effectsProgram(const char* vertex, const char* fragment);

} // namespace pelorix::scene
