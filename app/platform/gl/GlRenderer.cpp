/*
 * Draws a node tree into an offscreen multisampled framebuffer and hands the picture out as pixels
 * or copies it into another framebuffer. make() needs a current GL context, and resize() must have
 * succeeded before render(), read() or copyTo() do anything. render() flattens the tree into a
 * draw list, packs the bone matrices into one texture and draws item by item. Buffers, vertex
 * arrays and textures are made on first use and cached under the raw address of the scene data,
 * with weak pointers beside them; sweep() frees those whose data is gone at the start of the next
 * render().
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace pelorix::gl {

namespace {

// Written once in the shading language both OpenGL ES 3.0 and OpenGL 3.3 core understand; only the
// version line differs.
const char* const vertexShader = R"(
precision highp float;
precision highp int;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexcoord;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform int uBoneCount;
uniform int uPaletteRow;
uniform highp sampler2D uPalette;
out vec3 vNormal;
out vec2 vTexcoord;

// A bone's matrix, or nothing for a bone number the skinner does not have.
mat4 bone(uint j) {
    if (int(j) >= uBoneCount) return mat4(0.0);
    int c = int(j) * 4;
    return mat4(texelFetch(uPalette, ivec2(c, uPaletteRow), 0), texelFetch(uPalette, ivec2(c + 1, uPaletteRow), 0),
                texelFetch(uPalette, ivec2(c + 2, uPaletteRow), 0), texelFetch(uPalette, ivec2(c + 3, uPaletteRow), 0));
}

void main() {
    mat4 model = uModel;
    mat3 normalMatrix = uNormalMatrix;
    if (uBoneCount > 0 && aWeights.x + aWeights.y + aWeights.z + aWeights.w > 0.0) {
        model = aWeights.x * bone(aJoints.x) + aWeights.y * bone(aJoints.y) + aWeights.z * bone(aJoints.z) +
                aWeights.w * bone(aJoints.w);
        normalMatrix = transpose(inverse(mat3(model)));
    }
    vNormal = normalMatrix * aNormal;
    vTexcoord = aTexcoord;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Lighting is computed in linear values; only the end result is clamped and sRGB-encoded, and the
// alpha is multiplied in after the encoding. White at transparency 0.5 thus leaves as 0.5 in all
// four channels, which is the premultiplied form that the blend function in draw() and the images
// from read() count on. An unmapped diffuse has alpha 1, so its opacity comes from uTransparency
// alone. uMultiply scales the emission as well as the lit colour. The lamp arrays hold 8 entries,
// the upper bound for what render() may send.
const char* const fragmentShader = R"(
precision highp float;
precision highp int;
in vec3 vNormal;
in vec2 vTexcoord;
uniform int uLighting; // 0 physically based, 1 lambert, 2 constant
uniform vec3 uDiffuse;
uniform bool uDiffuseMapped;
uniform sampler2D uDiffuseMap;
uniform vec3 uMultiply;
uniform float uTransparency;
uniform float uMetalness;
uniform float uRoughness;
uniform vec3 uEmission;
uniform bool uEmissionMapped;
uniform sampler2D uEmissionMap;
uniform vec3 uAmbient;
uniform int uLampCount;
uniform vec3 uLampToward[8];
uniform vec3 uLampRadiance[8];
uniform vec3 uEye;
out vec4 fragColor;

const float PI = 3.14159265;

vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(12.92 * c, 1.055 * pow(c, vec3(0.41666666)) - 0.055, step(vec3(0.0031308), c));
}

// The split-sum reflectance of the surroundings, in its analytic approximation.
vec2 surroundings(float roughness, float nv) {
    vec4 r = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a + r.zw;
}

void main() {
    vec4 base = uDiffuseMapped ? texture(uDiffuseMap, vTexcoord) : vec4(uDiffuse, 1.0);
    vec3 emission = uEmissionMapped ? texture(uEmissionMap, vTexcoord).rgb : uEmission;
    vec3 colour;
    if (uLighting == 2) {
        colour = base.rgb + emission;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        if (uLighting == 1) {
            vec3 light = uAmbient;
            for (int i = 0; i < uLampCount; ++i)
                light += uLampRadiance[i] * max(dot(n, -uLampToward[i]), 0.0);
            colour = base.rgb * light + emission;
        } else {
            float metal = clamp(uMetalness, 0.0, 1.0);
            float rough = clamp(uRoughness, 0.04, 1.0);
            vec3 albedo = base.rgb * (1.0 - metal);
            vec3 f0 = mix(vec3(0.04), base.rgb, metal);
            vec3 v = uEye;
            float nv = max(dot(n, v), 1e-4);
            vec2 ab = surroundings(rough, nv);
            colour = uAmbient * (albedo + f0 * ab.x + ab.y) + emission;
            float a2 = rough * rough * rough * rough;
            float k = rough * rough / 2.0;
            for (int i = 0; i < uLampCount; ++i) {
                vec3 l = -uLampToward[i];
                float nl = max(dot(n, l), 0.0);
                if (nl <= 0.0) continue;
                vec3 h = normalize(l + v);
                float nh = max(dot(n, h), 0.0);
                float d = a2 / (PI * pow(nh * nh * (a2 - 1.0) + 1.0, 2.0));
                float visibility = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
                vec3 f = f0 + (1.0 - f0) * pow(1.0 - max(dot(h, v), 0.0), 5.0);
                colour += uLampRadiance[i] * nl * (albedo + PI * d * visibility * f);
            }
        }
    }
    colour *= uMultiply;
    float alpha = clamp(base.a * uTransparency, 0.0, 1.0);
    fragColor = vec4(encode(colour) * alpha, alpha);
}
)";

// Returns 0 on failure with the driver's message in `log`, cut to 1023 characters, and the shader
// object already deleted. On success the caller owns the shader.
GLuint compile(GLenum kind, const std::string& text, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// GL ES contexts report a version text starting with "OpenGL ES", while desktop ones start with
// the number. So "OpenGL ES 3.2" gives the 300 es line and "4.6.0" the 330 core line. The result
// goes in front of the shader text because #version has to precede everything but blanks and
// comments.
std::string versionLine() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    return es ? "#version 300 es\n" : "#version 330 core\n";
}

// Leaves the new buffer bound to `target`. For GL_ELEMENT_ARRAY_BUFFER that binding is recorded in
// whatever vertex array is bound at the time, so callers have to mind which one that is.
GLuint arrayBuffer(GLenum target, const void* data, std::size_t bytes) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    return buffer;
}

// The triple product of the columns is the determinant of the upper 3x3, negative when the
// transform flips handedness. Scaling by (-1, 1, 1) gives -1 and counts as mirrored; scaling by
// (-1, -1, 1) gives 1 and does not, being a half turn.
bool mirrored(const Mat4f& m) {
    const Mat3f r = m.upper3();
    return dot(cross(r.columns[0], r.columns[1]), r.columns[2]) < 0;
}

// The inverse transpose of the upper 3x3, which carries normals.
std::array<float, 9> normalMatrix(const Mat4f& m) {
    const Mat4f inv = m.inverse();
    // Laid out column after column, as glUniformMatrix3fv reads it with its transpose flag at
    // GL_FALSE.
    std::array<float, 9> out{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            out[c * 3 + r] = inv.at(c, r);
    return out;
}

} // namespace

// Every failure comes back as a message, and what was made up to then is deleted on the way out.
// The context that is current here has to be current again for each later call and for the
// destructor, since the GL names kept in the renderer mean nothing elsewhere.
Result<std::unique_ptr<GlRenderer>> GlRenderer::make() {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!glGetString(GL_VERSION)) return fail("no GL context is current");
    const std::string version = versionLine();
    std::string log;
    const GLuint vs = compile(GL_VERTEX_SHADER, version + vertexShader, log);
    if (!vs) return fail("the vertex shader does not compile: " + log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, version + fragmentShader, log);
    if (!fs) {
        glDeleteShader(vs);
        return fail("the fragment shader does not compile: " + log);
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders stay attached, so GL only marks them here and frees them together with the
    // program. This also covers the failed link below, where deleting the program is enough.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[1024] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        glDeleteProgram(program);
        return fail(std::string("the shaders do not link: ") + buffer);
    }
    // Handed over before build(), which looks up uniforms in program_; if build() fails, the
    // renderer's destructor deletes the program.
    renderer->program_ = program;
    if (!renderer->build()) return fail("the bone palette texture cannot be made");
    return renderer;
}

// Looks up the uniforms and makes the palette's texture name; the palette gets its storage in
// uploadPalette(), once a frame has bones to send. The initializer is positional, so its order has
// to follow the fields of Uniforms: a swapped pair would compile and send values to the wrong
// uniform. A name that the linked program does not use yields -1, which the glUniform calls
// ignore.
bool GlRenderer::build() {
    const auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
    u_ = Uniforms{at("uModel"),          at("uNormalMatrix"), at("uViewProjection"), at("uBoneCount"),
                  at("uPaletteRow"),     at("uPalette"),      at("uLighting"),       at("uDiffuse"),
                  at("uDiffuseMapped"),  at("uDiffuseMap"),   at("uMultiply"),       at("uTransparency"),
                  at("uMetalness"),      at("uRoughness"),    at("uEmission"),       at("uEmissionMapped"),
                  at("uEmissionMap"),    at("uAmbient"),      at("uLampCount"),      at("uLampToward"),
                  at("uLampRadiance"),   at("uEye")};
    // glUniform1i writes to the program in use. The sampler units are stored in the program, so
    // setting them once here is enough.
    glUseProgram(program_);
    // Texture units: 0 the bone palette, 1 the diffuse picture, 2 the emission picture.
    glUniform1i(u_.palette, 0);
    glUniform1i(u_.diffuseMap, 1);
    glUniform1i(u_.emissionMap, 2);
    glGenTextures(1, &palette_);
    return palette_ != 0;
}

// Needs the renderer's context current. Geometry without normals or texture coordinates has zeros
// among its buffer names, which glDeleteBuffers skips.
GlRenderer::~GlRenderer() {
    releaseTarget();
    for (auto& [key, s] : sources_)
        glDeleteBuffers(4, s.buffers);
    for (auto& [key, s] : skins_)
        glDeleteBuffers(2, s.buffers);
    for (auto& [key, a] : arrays_)
        glDeleteVertexArrays(1, &a.vao);
    for (auto& [key, t] : textures_)
        glDeleteTextures(1, &t.texture);
    if (palette_) glDeleteTextures(1, &palette_);
    if (program_) glDeleteProgram(program_);
}

// Can be called with no target or a half-made one, as resize() does. Zeroing the names matters as
// much as deleting: drawFramebuffer_ being nonzero is the sign by which render(), read() and
// copyTo() know that there is a target.
void GlRenderer::releaseTarget() {
    if (drawFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    if (readFramebuffer_) glDeleteFramebuffers(1, &readFramebuffer_);
    const GLuint renderbuffers[] = {colorSamples_, depthSamples_, colorResolved_};
    for (GLuint r : renderbuffers)
        if (r) glDeleteRenderbuffers(1, &r);
    drawFramebuffer_ = readFramebuffer_ = colorSamples_ = depthSamples_ = colorResolved_ = 0;
    width_ = height_ = samples_ = 0;
}

// Makes a multisampled colour and depth target to draw into and a single-sample colour target to
// resolve into, because glReadPixels cannot read multisampled pixels. The same size again keeps
// the present target. Otherwise the old one is released first, so after a failure there is no
// target at all and render() does nothing until a later resize() succeeds.
bool GlRenderer::resize(int width, int height) {
    if (width == width_ && height == height_ && drawFramebuffer_) return true;
    releaseTarget();
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) return false;
    // At most 4 samples are asked for: a limit of 8 gives 4, a limit of 2 gives 2, and 0 means
    // storage without multisampling.
    const int samples = std::clamp(int(maxSamples), 0, 4);

    glGenRenderbuffers(1, &colorSamples_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorSamples_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthSamples_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthSamples_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorSamples_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthSamples_);
    const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenRenderbuffers(1, &colorResolved_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorResolved_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &readFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorResolved_);
    const bool readOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drawOk || !readOk) {
        releaseTarget();
        return false;
    }
    // The size is recorded only once both framebuffers are complete, so a nonzero width_ goes with
    // a usable target.
    width_ = width;
    height_ = height;
    GLint got = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, colorSamples_);
    // The driver may allot more samples than were asked for; samples_ keeps the real number.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    samples_ = got;
    return true;
}

// Frees the GL objects whose scene data no longer exists. This has to happen before new data is
// looked up: the caches are keyed by address, and a new object placed at an old address would
// otherwise be drawn with the dead one's buffers. Doing it here rather than when the data dies
// also means the deletes run with the context current.
void GlRenderer::sweep() {
    for (auto it = arrays_.begin(); it != arrays_.end();) {
        // The joints are checked only for skinned entries. An unskinned one has a null second key
        // and an empty weak pointer, which counts as expired and would get the array thrown away
        // on every frame.
        if (it->second.source.expired() || (it->first.second && it->second.joints.expired())) {
            glDeleteVertexArrays(1, &it->second.vao);
            it = arrays_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.owner.expired()) {
            glDeleteBuffers(4, it->second.buffers);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = skins_.begin(); it != skins_.end();) {
        // A vertex array that used these buffers may outlive them when only the weights are gone.
        // vertexArray() compares the weights before reusing an array, so that one is rebuilt and
        // not drawn.
        if (it->second.joints.expired() || it->second.weights.expired()) {
            glDeleteBuffers(2, it->second.buffers);
            it = skins_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Uploads a geometry once and returns the cached buffers from then on: slot 0 positions, 1
// normals, 2 texture coordinates, 3 indices. A zero in slot 1 or 2 means that the geometry has
// none, and vertexArray() puts a constant in its place. The data is taken as unchanging, since
// later edits to the same source would not be uploaded.
const GlRenderer::SourceBuffers&
GlRenderer::sourceBuffers(const std::shared_ptr<const draw::GeometrySource>& source) {
    SourceBuffers& s = sources_[source.get()];
    // Returning before the unbinding below matters to draw(), which asks for the index count while
    // its vertex array is bound.
    if (s.buffers[0]) return s;
    // The index buffer's binding belongs to the bound vertex array: made while another geometry's
    // array is bound, it would take that array's indices away.
    glBindVertexArray(0);
    s.owner = source;
    // Sizes are in bytes: 4 for each float and for each 32-bit index. A lone triangle with 9
    // position floats takes 36 bytes.
    s.buffers[0] = arrayBuffer(GL_ARRAY_BUFFER, source->positions().data(), source->positions().size() * 4);
    if (!source->normals().empty())
        s.buffers[1] = arrayBuffer(GL_ARRAY_BUFFER, source->normals().data(), source->normals().size() * 4);
    if (!source->texcoords().empty())
        s.buffers[2] = arrayBuffer(GL_ARRAY_BUFFER, source->texcoords().data(), source->texcoords().size() * 4);
    s.buffers[3] = arrayBuffer(GL_ELEMENT_ARRAY_BUFFER, source->indices().data(), source->indices().size() * 4);
    s.count = GLsizei(source->indices().size());
    return s;
}

// Cached by the joints alone, with the weights compared on each use. When the same joints come
// with other weights, both buffers are deleted and made anew, so two skinners that share joints
// but not weights replace each other's entry in turn. Joints are 16-bit, hence 2 bytes each;
// weights are 4-byte floats.
const GlRenderer::SkinBuffers& GlRenderer::skinBuffers(const draw::Skinner& skinner) {
    SkinBuffers& s = skins_[skinner.joints.get()];
    if (s.buffers[0] && s.weights.lock() == skinner.weights) return s;
    if (s.buffers[0]) glDeleteBuffers(2, s.buffers);
    s.joints = skinner.joints;
    s.weights = skinner.weights;
    s.buffers[0] = arrayBuffer(GL_ARRAY_BUFFER, skinner.joints->data(), skinner.joints->size() * 2);
    s.buffers[1] = arrayBuffer(GL_ARRAY_BUFFER, skinner.weights->data(), skinner.weights->size() * 4);
    return s;
}

// Returns the vertex array for a geometry and, if given, its skinner. The same geometry drawn with
// and without skin has two entries, since the joints' address is part of the key. An entry is
// rebuilt when the skinner's weights are not those it was made with, because skinBuffers() will
// have replaced the buffers that it points to. A rebuild leaves no vertex array bound, so the
// caller binds the result itself.
GLuint GlRenderer::vertexArray(const std::shared_ptr<const draw::GeometrySource>& source,
                               const draw::Skinner* skinner) {
    const void* jointsKey = skinner ? skinner->joints.get() : nullptr;
    VertexArray& a = arrays_[{source.get(), jointsKey}];
    if (a.vao && (!skinner || a.weights.lock() == skinner->weights)) return a.vao;
    if (a.vao) glDeleteVertexArrays(1, &a.vao);
    // Has to come before the new array is bound, as uploading a geometry unbinds the current one.
    const SourceBuffers& s = sourceBuffers(source);
    a.source = source;
    glGenVertexArrays(1, &a.vao);
    glBindVertexArray(a.vao);
    const auto floats = [](GLuint location, GLuint buffer, GLint size) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    // The locations 0 to 4 here and below are those in the vertex shader's layout qualifiers; the
    // two have to change together.
    floats(0, s.buffers[0], 3);
    if (s.buffers[1]) floats(1, s.buffers[1], 3);
    else glVertexAttrib3f(1, 0, 0, 1);
    if (s.buffers[2]) floats(2, s.buffers[2], 2);
    else glVertexAttrib2f(2, 0, 0);
    if (skinner) {
        // May upload while the new array is bound. That does no harm, because the GL_ARRAY_BUFFER
        // binding is not part of a vertex array; only the pointer calls that follow record a
        // buffer in it.
        const SkinBuffers& k = skinBuffers(*skinner);
        a.joints = skinner->joints;
        a.weights = skinner->weights;
        glBindBuffer(GL_ARRAY_BUFFER, k.buffers[0]);
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, 0, nullptr);
        floats(4, k.buffers[1], 4);
    } else {
        // With these two attributes disabled the shader sees constants. Weights that add up to 0
        // make it use uModel in place of bones.
        glVertexAttribI4ui(3, 0, 0, 0, 0);
        glVertexAttrib4f(4, 0, 0, 0, 0);
    }
    // The index binding is stored in the vertex array, so it has to be made before the array is
    // unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffers[3]);
    glBindVertexArray(0);
    return a.vao;
}

// Uploads a picture once and returns the cached name after that. Making it binds the texture to
// whichever unit is active, so draw() selects the picture's own unit first and the palette on unit
// 0 stays bound. Filters are left to draw(), because one picture may be used by materials with
// different filters.
GLuint GlRenderer::texture(const std::shared_ptr<const draw::Image>& image) {
    Texture& t = textures_[image.get()];
    if (t.texture) return t.texture;
    t.owner = image;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures are sRGB-encoded; the sampler hands the shader linear values.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    // The smooth minifying filter that draw() sets reads mipmaps; without them the texture would
    // be incomplete and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t.texture;
}

// Packs the bone matrices of all skinned items into one texture, one row to an item and four
// texels to a bone, a texel being one matrix column. The shader finds bone 3 at texels 12 to 15 of
// its item's row. `rows` gets one entry for each item: the palette row, or -1 for an item without
// bones or with more than maxBones, which draw() then draws unskinned. Of three items where only
// the first and last have usable bones, the rows are 0, -1, 1.
void GlRenderer::uploadPalette(const draw::DrawList& list, std::vector<int>& rows) {
    int needed = 0;
    rows.assign(list.items.size(), -1);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& bones = list.items[i].bones;
        if (!bones.empty() && bones.size() <= std::size_t(maxBones)) rows[i] = needed++;
    }
    // Without skinned items the texture is left as it is; draw() sends a bone count of 0, so the
    // shader does not fetch from it.
    if (needed == 0) return;
    const int width = maxBones * 4;
    // Filled with zeros, so texels past an item's last bone hold nothing from an earlier frame.
    paletteData_.assign(std::size_t(width) * 4 * std::size_t(needed), 0.0f);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (rows[i] < 0) continue;
        float* row = paletteData_.data() + std::size_t(rows[i]) * std::size_t(width) * 4;
        for (const Mat4f& m : list.items[i].bones)
            for (std::size_t c = 0; c < 4; ++c, row += 4)
                std::memcpy(row, &m.columns[c], sizeof(float) * 4);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, palette_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The texture grows to the largest number of rows needed so far and does not shrink. Growing
    // discards its content, which is fine because all rows in use are written right after.
    if (needed > paletteRows_) {
        paletteRows_ = needed;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, paletteRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
        // The default minifying filter expects mipmaps, and with none the texture would count as
        // incomplete. Nearest is also what 32-bit float texels call for, as GL ES does not promise
        // to filter them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, needed, GL_RGBA, GL_FLOAT, paletteData_.data());
}

// Draws one frame into the multisampled target; the result stays there for read() and copyTo().
// Without a target nothing happens, which also keeps the aspect ratio below from dividing by zero.
// Afterwards framebuffer 0 is bound, whatever was bound before, and the program and the depth test
// stay on.
void GlRenderer::render(const draw::Node& root, const draw::Node& camera) {
    if (!drawFramebuffer_) return;
    sweep();
    const draw::DrawList list = draw::DrawList::collect(root, camera, double(width_) / double(height_));

    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the colour mask, the depth mask and the scissor, so all three are opened
    // first. Left closed by other code on this context, they would let the last frame show
    // through.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn later at exactly the same depth cover the earlier one.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program_);

    std::vector<int> rows;
    uploadPalette(list, rows);

    Vec3f ambient{0, 0, 0};
    std::vector<float> toward, radiance;
    // Ambient lamps are added up into one colour. The others go into flat lists of three floats
    // each, so 2 lamps make 6 floats and a count of 6 / 3 = 2. Lamps past maxLamps are dropped in
    // list order, and maxLamps must not exceed the 8 entries of the shader's arrays.
    for (const draw::DrawList::Lamp& lamp : list.lamps) {
        if (lamp.kind == draw::Light::Kind::ambient) {
            ambient += lamp.radiance;
        } else if (toward.size() < std::size_t(maxLamps) * 3) {
            toward.insert(toward.end(), {lamp.toward.x, lamp.toward.y, lamp.toward.z});
            radiance.insert(radiance.end(), {lamp.radiance.x, lamp.radiance.y, lamp.radiance.z});
        }
    }
    glUniform3f(u_.ambient, ambient.x, ambient.y, ambient.z);
    glUniform1i(u_.lampCount, GLint(toward.size() / 3));
    if (!toward.empty()) {
        glUniform3fv(u_.lampToward, GLsizei(toward.size() / 3), toward.data());
        glUniform3fv(u_.lampRadiance, GLsizei(radiance.size() / 3), radiance.data());
    }
    glUniform3f(u_.eye, list.eye.x, list.eye.y, list.eye.z);
    const Mat4f viewProjection = list.projection * list.view;
    // Reads 16 floats on from the first column's x, so the matrix has to lie in memory as four
    // adjoining columns.
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, &viewProjection.columns[0].x);

    for (std::size_t i = 0; i < list.items.size(); ++i)
        draw(list.items[i], rows[i]);

    // Puts back what draw() changes from item to item, so the last item's masks, culling or
    // winding do not leak into other drawing on the same context.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets the whole state for one item, leaving nothing to what the item before it set, so items can
// come in any order. It relies on render() for the program, the camera and lamp uniforms and the
// filled palette. A row of -1 drops the skinner, and the item is placed by its world matrix; with
// a skinner the bone matrices replace that matrix for each vertex with weights.
void GlRenderer::draw(const draw::DrawList::Item& item, int paletteRow) {
    const draw::Material& m = *item.material;
    const auto& source = item.node->geometry->source;
    const draw::Skinner* skinner = paletteRow >= 0 ? item.skinner : nullptr;

    glBindVertexArray(vertexArray(source, skinner));
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, &item.world.columns[0].x);
    const std::array<float, 9> normals = normalMatrix(item.world);
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, normals.data());
    glUniform1i(u_.boneCount, skinner ? GLint(item.bones.size()) : 0);
    // The -1 of an unskinned item becomes 0, a valid row that goes unread because the bone count
    // is 0.
    glUniform1i(u_.paletteRow, std::max(paletteRow, 0));

    glUniform1i(u_.lighting, m.lighting == draw::Material::Lighting::physicallyBased ? 0
                             : m.lighting == draw::Material::Lighting::lambert       ? 1
                                                                                     : 2);
    glUniform3f(u_.diffuse, m.diffuse.x, m.diffuse.y, m.diffuse.z);
    glUniform3f(u_.multiply, m.multiply.x, m.multiply.y, m.multiply.z);
    glUniform1f(u_.transparency, m.transparency);
    glUniform1f(u_.metalness, m.metalness);
    glUniform1f(u_.roughness, m.roughness);
    glUniform3f(u_.emission, m.emission.x, m.emission.y, m.emission.z);
    const bool nearest = m.filter == draw::Material::Filter::nearest;
    // A missing or invalid picture only clears the flag, and the shader takes the plain colour
    // instead. The filters are set on every use since the texture is shared by all materials with
    // this picture, and the last one may have wanted the other kind.
    const auto bind = [&](GLenum unit, const std::shared_ptr<const draw::Image>& image, GLint flag) {
        const bool usable = image && image->valid();
        glUniform1i(flag, usable ? 1 : 0);
        if (!usable) return;
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture(image));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    };
    bind(GL_TEXTURE1, m.diffuseImage, u_.diffuseMapped);
    bind(GL_TEXTURE2, m.emissionImage, u_.emissionMapped);
    // Back to unit 0 with the palette on it. In a frame without skinned items uploadPalette() has
    // bound nothing, so this is where the palette gets its place.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, palette_);

    if (m.blend == draw::Material::Blend::alpha) {
        glEnable(GL_BLEND);
        // The shader's colour is already multiplied by its alpha, so it is added as it is.
        // Half-transparent white (0.5 in all channels) over opaque black gives 0.5 + 0 * 0.5 = 0.5
        // in colour and 0.5 + 1 * 0.5 = 1 in alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(m.writesDepth ? GL_TRUE : GL_FALSE);
    // With colour off an item can still write depth, hiding what is drawn behind it without
    // showing itself.
    const GLboolean colour = m.writesColor ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // A mirroring transform turns the triangles' winding round.
    glFrontFace(!skinner && mirrored(item.world) ? GL_CW : GL_CCW);
    // The buffers exist by now, made along with the vertex array, so this is a plain lookup that
    // leaves the array bound.
    glDrawElements(GL_TRIANGLES, sourceBuffers(source).count, GL_UNSIGNED_INT, nullptr);
}

// Returns the whole frame, top row first and premultiplied, or an empty image when there is no
// target. The samples are first resolved into the single-sample framebuffer and read from there.
// Framebuffer 0 is bound afterwards, unlike in the rectangle version, which restores the caller's
// bindings.
draw::Image GlRenderer::read() {
    draw::Image image;
    if (!drawFramebuffer_) return image;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    image.width = width_;
    image.height = height_;
    image.premultiplied = true;
    image.pixels.resize(std::size_t(width_) * std::size_t(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom.
    const std::size_t stride = std::size_t(width_) * 4;
    // Swaps rows from both ends inwards. With 5 rows, 0 and 4 change places, then 1 and 3, and row
    // 2 stays.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + std::ptrdiff_t(std::size_t(top) * stride),
                         image.pixels.begin() + std::ptrdiff_t(std::size_t(top + 1) * stride),
                         image.pixels.begin() + std::ptrdiff_t(std::size_t(bottom) * stride));
    return image;
}

// Returns part of the frame, with x and y counted from the top left. A rectangle that is empty or
// not wholly inside the frame gives an empty image; it is not cut to fit.
draw::Image GlRenderer::read(int x, int y, int width, int height) {
    draw::Image image;
    // Written as a subtraction so that a huge x or y cannot overflow. In a frame 100 wide, a width
    // of 30 allows x up to 70.
    if (!drawFramebuffer_ || width < 1 || height < 1 || x < 0 || y < 0 || x > width_ - width ||
        y > height_ - height)
        return image;
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // A multisampled frame resolves only as a whole rectangle in the same place.
    const int bottom = height_ - y - height;
    // GL counts from the bottom: in a frame 100 high, y 10 with height 20 gives bottom 70, and GL
    // rows 70 to 89 are rows 10 to 29 from the top.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFramebuffer_);
    glBlitFramebuffer(x, bottom, x + width, bottom + height, x, bottom, x + width, bottom + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    image.width = width;
    image.height = height;
    image.premultiplied = true;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    const std::size_t stride = std::size_t(width) * 4;
    for (int top = 0, low = height - 1; top < low; ++top, --low)
        std::swap_ranges(image.pixels.begin() + std::ptrdiff_t(std::size_t(top) * stride),
                         image.pixels.begin() + std::ptrdiff_t(std::size_t(top + 1) * stride),
                         image.pixels.begin() + std::ptrdiff_t(std::size_t(low) * stride));
    return image;
}

// Copies the frame at its own size into `framebuffer`, with its lower left corner at x, y in GL's
// bottom-up coordinates. The rows are not turned round as in read(). Returns false when there is
// no target; the caller's framebuffer bindings are restored.
bool GlRenderer::copyTo(GLuint framebuffer, int x, int y) {
    if (!drawFramebuffer_) return false;
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFramebuffer_);
    // Two steps, because resolving samples needs the same rectangle on both sides. This one
    // resolves in place, and the second moves the single-sample picture: 100 by 50 at x 10, y 20
    // lands on 10 to 110 and 20 to 70.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return true;
}

} // namespace pelorix::gl
