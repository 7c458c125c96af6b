#include "gl/GlRenderer.h"

#include "gl/CoarseMesh.h"

#include "rig/PixelPick.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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
layout(location = 5) in vec3 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform int uBoneCount;
uniform int uPaletteRow;
uniform highp sampler2D uPalette;
out vec3 vNormal;
out vec2 vTexcoord;
#if VERTEX_COLOURS
out vec3 vColour;
#endif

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
#if VERTEX_COLOURS
    vColour = aColour;
#endif
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Built once per kind of material and geometry: LIGHTING 0 physically based, 1 lambert, 2 constant;
// DIFFUSE_MAPPED and EMISSION_MAPPED 1 where the material has that picture; VERTEX_COLOURS 1 where the
// geometry has colours (without, the colour would be white everywhere, and a software rasterizer
// still interpolates it over every triangle). A software rasterizer also runs both sides of a branch
// for every pixel, so one shader for all kinds would shade each pixel every way. LAMPS is the scene's
// number of directional lamps, fixed in the text for the same reason: a loop whose count the shader
// only learns when it runs costs a software rasterizer about a third of the lighting, and a lamp
// that faces away adds nothing, so no pixel skips one.
const char* const fragmentShader = R"(
precision highp float;
precision highp int;
in vec3 vNormal;
in vec2 vTexcoord;
#if VERTEX_COLOURS
in vec3 vColour;
#endif
uniform vec3 uDiffuse;
uniform sampler2D uDiffuseMap;
uniform vec3 uMultiply;
uniform float uTransparency;
uniform float uMetalness;
uniform float uRoughness;
uniform vec3 uEmission;
uniform sampler2D uEmissionMap;
uniform vec3 uAmbient;
#if LAMPS > 0
uniform vec3 uLampToward[LAMPS];
uniform vec3 uLampRadiance[LAMPS];
#endif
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
#if DIFFUSE_MAPPED
    vec4 base = texture(uDiffuseMap, vTexcoord);
#else
    vec4 base = vec4(uDiffuse, 1.0);
#endif
#if VERTEX_COLOURS
    base.rgb *= vColour;
#endif
#if EMISSION_MAPPED
    vec3 emission = texture(uEmissionMap, vTexcoord).rgb;
#else
    vec3 emission = uEmission;
#endif
    vec3 colour;
#if LIGHTING == 2
    {
        colour = base.rgb + emission;
    }
#else
    {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
#if LIGHTING == 1
        {
            vec3 light = uAmbient;
#if LAMPS > 0
            for (int i = 0; i < LAMPS; ++i)
                light += uLampRadiance[i] * max(dot(n, -uLampToward[i]), 0.0);
#endif
            colour = base.rgb * light + emission;
        }
#else
        {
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
#if LAMPS > 0
            for (int i = 0; i < LAMPS; ++i) {
                vec3 l = -uLampToward[i];
                // Facing away, nl is 0 and every factor below stays finite: the lamp adds nothing.
                float nl = max(dot(n, l), 0.0);
                vec3 h = normalize(l + v);
                float nh = max(dot(n, h), 0.0);
                float q = nh * nh * (a2 - 1.0) + 1.0;
                float d = a2 / (PI * (q * q));
                float visibility = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
                float o = 1.0 - max(dot(h, v), 0.0);
                float o2 = o * o;
                vec3 f = f0 + (1.0 - f0) * (o2 * o2 * o);
                colour += uLampRadiance[i] * nl * (albedo + PI * d * visibility * f);
            }
#endif
        }
#endif
    }
#endif
    colour *= uMultiply;
    float alpha = clamp(base.a * uTransparency, 0.0, 1.0);
    fragColor = vec4(encode(colour) * alpha, alpha);
}
)";

// A lit material's surfaces as the lighting pass reads them, for opaque materials (every pixel's
// alpha full) lit by the scene's lamps, in one picture of two 32-bit integers a pixel (one target
// costs a software rasterizer less than two of 8-bit colours, and no format with floats can be drawn
// into everywhere): the colour, 8 bits a channel as its square root (which keeps dark colours about
// as fine as the pictures' own encoding does), with the number of the material's look above it,
// counted from 1 (0: no surface); and the normal in octahedral form at 16 bits a coordinate.
const char* const surfaceShader = R"(
precision highp float;
precision highp int;
in vec3 vNormal;
in vec2 vTexcoord;
#if VERTEX_COLOURS
in vec3 vColour;
#endif
uniform vec3 uDiffuse;
uniform sampler2D uDiffuseMap;
uniform uint uLook;
layout(location = 0) out uvec2 surface;

void main() {
#if DIFFUSE_MAPPED
    vec3 base = texture(uDiffuseMap, vTexcoord).rgb;
#else
    vec3 base = uDiffuse;
#endif
#if VERTEX_COLOURS
    base *= vColour;
#endif
    vec3 n = gl_FrontFacing ? vNormal : -vNormal;
    vec2 o = n.xy / (abs(n.x) + abs(n.y) + abs(n.z));
    vec2 folded = (1.0 - abs(o.yx)) * vec2(o.x >= 0.0 ? 1.0 : -1.0, o.y >= 0.0 ? 1.0 : -1.0);
    o = n.z < 0.0 ? folded : o;
    uvec2 q = uvec2(clamp(o * 0.5 + 0.5, 0.0, 1.0) * 65535.0 + 0.5);
    uvec3 c = uvec3(sqrt(clamp(base, 0.0, 1.0)) * 255.0 + 0.5);
    surface = uvec2(c.r | (c.g << 8u) | (c.b << 16u) | (uLook << 24u), q.x | (q.y << 16u));
}
)";

// Lights each pixel of the surfaces once, as the scene's shader lights a fragment; a lambert
// material is the physically based lighting without its highlights and with no metal.
const char* const lightShader = R"(
precision highp float;
precision highp int;
uniform highp usampler2D uSurface;
uniform vec3 uAmbient;
#if LAMPS > 0
uniform vec3 uLampToward[LAMPS];
uniform vec3 uLampRadiance[LAMPS];
#endif
uniform vec3 uEye;
uniform vec4 uLookShade[LOOKS];
uniform vec3 uLookMultiply[LOOKS];
uniform vec3 uLookEmission[LOOKS];
out vec4 fragColor;

const float PI = 3.14159265;

vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(12.92 * c, 1.055 * pow(c, vec3(0.41666666)) - 0.055, step(vec3(0.0031308), c));
}

vec2 surroundings(float roughness, float nv) {
    vec4 r = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a + r.zw;
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    uvec2 surface = texelFetch(uSurface, p, 0).xy;
    vec2 o = vec2(uvec2(surface.y & 65535u, surface.y >> 16u)) * (2.0 / 65535.0) - 1.0;
    vec3 n = vec3(o, 1.0 - abs(o.x) - abs(o.y));
    float t = max(-n.z, 0.0);
    n.xy += vec2(n.x >= 0.0 ? -t : t, n.y >= 0.0 ? -t : t);
    n = normalize(n);
    int look = int(surface.x >> 24u) - 1;
    vec4 shade = uLookShade[look];
    vec3 base = vec3(uvec3(surface.x, surface.x >> 8u, surface.x >> 16u) & 255u) * (1.0 / 255.0);
    base *= base;

    float highlights = shade.z;
    float metal = clamp(shade.x, 0.0, 1.0) * highlights;
    float rough = clamp(shade.y, 0.04, 1.0);
    vec3 albedo = base * (1.0 - metal);
    vec3 f0 = mix(vec3(0.04), base, metal);
    vec3 v = uEye;
    float nv = max(dot(n, v), 1e-4);
    vec2 ab = surroundings(rough, nv);
    vec3 colour = uAmbient * (albedo + highlights * (f0 * ab.x + ab.y)) + uLookEmission[look];
    float a2 = rough * rough * rough * rough;
    float k = rough * rough / 2.0;
#if LAMPS > 0
    for (int i = 0; i < LAMPS; ++i) {
        vec3 l = -uLampToward[i];
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0);
        float q = nh * nh * (a2 - 1.0) + 1.0;
        float d = a2 / (PI * (q * q));
        float visibility = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
        float o1 = 1.0 - max(dot(h, v), 0.0);
        float o2 = o1 * o1;
        vec3 f = f0 + (1.0 - f0) * (o2 * o2 * o1);
        colour += uLampRadiance[i] * nl * (albedo + highlights * PI * d * visibility * f);
    }
#endif
    colour *= uLookMultiply[look];
    fragColor = vec4(encode(colour), 1.0);
}
)";

// Edge smoothing for a frame drawn without samples: one pass over the drawn picture that finds
// where brightness or coverage steps from pixel to pixel and blends along the step, so that outlines
// are not staircases. A triangle covering the target is drawn. Its corners come from an array
// rather than the vertex number: WebGL emulates a draw without an enabled attribute 0 at a cost.
const char* const smoothVertexShader = R"(
layout(location = 0) in vec2 aCorner;
void main() {
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

const char* const smoothFragmentShader = R"(
precision highp float;
uniform sampler2D uFrame;
uniform vec2 uTexel;
// Where the frame's lower left pixel lies in the framebuffer drawn to.
uniform ivec2 uOrigin;
out vec4 fragColor;

// Brightness and coverage both: a dark outline on the transparent ground is an edge too.
float weight(vec4 c) {
    return 0.5 * dot(c.rgb, vec3(0.299, 0.587, 0.114)) + 0.5 * c.a;
}

// A pixel of the frame; those beyond its edges repeat the edge.
vec4 pixel(ivec2 p) {
    return texelFetch(uFrame, clamp(p, ivec2(0), textureSize(uFrame, 0) - 1), 0);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
    vec4 m = texelFetch(uFrame, p, 0);
    float lm = weight(m);
    // The four diagonal neighbours; the direction below runs along the edge they show.
    float nw = weight(pixel(p + ivec2(-1, -1)));
    float ne = weight(pixel(p + ivec2(1, -1)));
    float sw = weight(pixel(p + ivec2(-1, 1)));
    float se = weight(pixel(p + ivec2(1, 1)));
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = m;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    // Two filtered samples a short way either side along the edge: a long reach would smear small
    // highlights such as the glint in an eye.
    vec2 uv = (gl_FragCoord.xy - vec2(uOrigin)) * uTexel;
    fragColor = 0.5 * (texture(uFrame, uv - dir * (1.0 / 6.0)) + texture(uFrame, uv + dir * (1.0 / 6.0)));
}
)";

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

} // namespace

GLuint linkProgram(const std::string& vertex, const std::string& fragment, std::string& log) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[1024] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

namespace {

std::string versionLine() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    return es ? "#version 300 es\n" : "#version 330 core\n";
}

GLuint arrayBuffer(GLenum target, const void* data, std::size_t bytes) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    return buffer;
}

float determinant(const Mat4f& m) {
    const Mat3f r = m.upper3();
    return dot(cross(r.columns[0], r.columns[1]), r.columns[2]);
}

// Whether a draw's triangles reach the screen with their winding turned round. Skinned vertices are
// placed by their bones, not by their node: such a draw mirrors when its bones do (most of them,
// should they disagree; a bone scaled to nothing counts for neither side).
bool mirrored(const Mat4f& world, const std::vector<Mat4f>* bones) {
    if (!bones) return determinant(world) < 0;
    int balance = 0;
    for (const Mat4f& b : *bones) {
        const float d = determinant(b);
        balance += d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    return balance < 0;
}

// The inverse transpose of the upper 3x3, which carries normals.
std::array<float, 9> normalMatrix(const Mat4f& m) {
    const Mat4f inv = m.inverse();
    std::array<float, 9> out{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            out[c * 3 + r] = inv.at(c, r);
    return out;
}

// The pixels of a frame that boxes carried into clip space can cover.
class PixelBounds {
  public:
    void include(const Mat4f& toClip, const draw::Box& box) {
        if (box.empty()) return;
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? box.max.x : box.min.x, y = corner & 2 ? box.max.y : box.min.y,
                        z = corner & 4 ? box.max.z : box.min.z;
            const Vec4f c = toClip.columns[0] * x + toClip.columns[1] * y + toClip.columns[2] * z + toClip.columns[3];
            // A corner behind the eye projects nowhere sensible: the frame is taken whole.
            if (!(c.w > 1e-6f) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
                whole_ = true;
                continue;
            }
            lo_ = {std::min(lo_.x, c.x / c.w), std::min(lo_.y, c.y / c.w)};
            hi_ = {std::max(hi_.x, c.x / c.w), std::max(hi_.y, c.y / c.w)};
        }
    }
    void wholeFrame() { whole_ = true; }

    GlRenderer::Area area(int width, int height) const {
        if (whole_) return {0, 0, width, height};
        if (hi_.x < lo_.x || hi_.y < lo_.y) return {};
        // A pixel beyond the rounding either side: rasterization samples pixel centres.
        const auto pixels = [](float lo, float hi, int size) {
            const double from = std::floor((double(lo) + 1) * 0.5 * size) - 1;
            const double to = std::ceil((double(hi) + 1) * 0.5 * size) + 1;
            const int a = int(std::clamp(from, 0.0, double(size))), b = int(std::clamp(to, 0.0, double(size)));
            return std::pair{a, b - a};
        };
        const auto [x, w] = pixels(lo_.x, hi_.x, width);
        const auto [y, h] = pixels(lo_.y, hi_.y, height);
        if (w < 1 || h < 1) return {};
        return {x, y, w, h};
    }

  private:
    Vec2f lo_{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vec2f hi_{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    bool whole_ = false;
};

// An area grown by a reach on every side, within a target.
GlRenderer::Area grown(const GlRenderer::Area& a, int reach, int width, int height) {
    if (a.empty()) return a;
    const int x0 = std::max(a.x - reach, 0), y0 = std::max(a.y - reach, 0);
    const int x1 = std::min(a.x + a.width + reach, width), y1 = std::min(a.y + a.height + reach, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// How far from a pixel the smoothing pass reads: its diagonal neighbours and its two samples along
// the edge, each at most 3 pixels off.
constexpr int smoothReach = 4;

// A shape whose triangles' edges are at most this many pixels long on the target is drawn from its
// coarser copy on a software rasterizer.
constexpr float coarseBelowPixels = 2.5f;

// Texture units: 0 the bone palette, 1 the diffuse picture, 2 the emission picture.
constexpr GLuint unitCount = 3;

// Switches a caller may have left on that would change what the renderer draws; they are off while
// it works, but for those it turns on itself.
constexpr GLenum switches[] = {GL_BLEND,           GL_CULL_FACE,
                               GL_DEPTH_TEST,      GL_SCISSOR_TEST,
                               GL_STENCIL_TEST,    GL_POLYGON_OFFSET_FILL,
                               GL_SAMPLE_COVERAGE, GL_SAMPLE_ALPHA_TO_COVERAGE,
                               GL_RASTERIZER_DISCARD};
// Pixel transfer settings, each with the value the renderer's transfers assume.
constexpr std::pair<GLenum, GLint> pixelStores[] = {{GL_PACK_ALIGNMENT, 4},      {GL_PACK_ROW_LENGTH, 0},
                                                    {GL_PACK_SKIP_ROWS, 0},      {GL_PACK_SKIP_PIXELS, 0},
                                                    {GL_UNPACK_ALIGNMENT, 4},    {GL_UNPACK_ROW_LENGTH, 0},
                                                    {GL_UNPACK_IMAGE_HEIGHT, 0}, {GL_UNPACK_SKIP_ROWS, 0},
                                                    {GL_UNPACK_SKIP_PIXELS, 0},  {GL_UNPACK_SKIP_IMAGES, 0}};
// The generic vertex attributes that stand in for arrays a geometry lacks (normal, texture
// coordinate, weights), and the joints attribute, which is read as integers.
constexpr GLuint constantAttributes[] = {1, 2, 4, 5};
constexpr GLuint jointsAttribute = 3;

// The vertex arrays of a shape's buffers, bound into the vertex array bound at the time; a buffer
// of 0 is an array the shape lacks, which reads the constant values render() sets.
struct VertexBuffers {
    GLuint positions = 0, normals = 0, texcoords = 0, colours = 0, joints = 0, weights = 0;
};
void attachVertexBuffers(const VertexBuffers& b) {
    const auto floats = [](GLuint location, GLuint buffer, GLint size) {
        if (!buffer) return;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    floats(0, b.positions, 3);
    floats(1, b.normals, 3);
    floats(2, b.texcoords, 2);
    floats(5, b.colours, 3);
    if (b.joints) {
        glBindBuffer(GL_ARRAY_BUFFER, b.joints);
        glEnableVertexAttribArray(jointsAttribute);
        glVertexAttribIPointer(jointsAttribute, 4, GL_UNSIGNED_SHORT, 0, nullptr);
        floats(4, b.weights, 4);
    }
}

// The context state the renderer changes, as the caller had it: taken when a call begins and put
// back when it ends, so that the renderer can draw inside a context someone else draws with too
// (a window toolkit's, whose framebuffer is not 0). Taking it also sets the switches, pixel
// transfers and samplers to what the renderer expects, whatever the caller left.
class CallerState {
  public:
    explicit CallerState(bool keep) : keep_(keep) {
        if (!keep) {
            setUp();
            return;
        }
        for (std::size_t i = 0; i < std::size(switches); ++i) {
            on_[i] = glIsEnabled(switches[i]);
            if (on_[i]) glDisable(switches[i]);
        }
        for (std::size_t i = 0; i < std::size(pixelStores); ++i) {
            glGetIntegerv(pixelStores[i].first, &stores_[i]);
            if (stores_[i] != pixelStores[i].second)
                glPixelStorei(pixelStores[i].first, pixelStores[i].second);
        }
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer_);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
        // Transfers go to and from client memory, not a buffer the caller has bound.
        if (packBuffer_) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (unpackBuffer_) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        for (GLuint unit = 0; unit < unitCount; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures_[unit]);
            glGetIntegerv(GL_SAMPLER_BINDING, &samplers_[unit]);
            // A sampler object would override the renderer's own texture filters.
            if (samplers_[unit]) glBindSampler(unit, 0);
        }
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetFloatv(GL_DEPTH_RANGE, depthRange_);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace_);
        glGetIntegerv(GL_FRONT_FACE, &frontFace_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend_[4]);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend_[5]);
        for (std::size_t i = 0; i < std::size(constantAttributes); ++i)
            glGetVertexAttribfv(constantAttributes[i], GL_CURRENT_VERTEX_ATTRIB, attributes_[i]);
        glGetVertexAttribIuiv(jointsAttribute, GL_CURRENT_VERTEX_ATTRIB, joints_);
    }

    ~CallerState() {
        if (!keep_) return;
        for (std::size_t i = 0; i < std::size(switches); ++i)
            if (on_[i] != glIsEnabled(switches[i])) (on_[i] ? glEnable : glDisable)(switches[i]);
        for (std::size_t i = 0; i < std::size(pixelStores); ++i)
            glPixelStorei(pixelStores[i].first, stores_[i]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer_));
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer_));
        glUseProgram(GLuint(program_));
        glBindVertexArray(GLuint(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer_));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer_));
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer_));
        for (GLuint unit = 0; unit < unitCount; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, GLuint(textures_[unit]));
            glBindSampler(unit, GLuint(samplers_[unit]));
        }
        glActiveTexture(GLenum(activeTexture_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
        glDepthMask(depthMask_);
        glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
        glClearDepthf(clearDepth_);
        glDepthFunc(GLenum(depthFunc_));
        glDepthRangef(depthRange_[0], depthRange_[1]);
        glCullFace(GLenum(cullFace_));
        glFrontFace(GLenum(frontFace_));
        glBlendFuncSeparate(GLenum(blend_[0]), GLenum(blend_[1]), GLenum(blend_[2]), GLenum(blend_[3]));
        glBlendEquationSeparate(GLenum(blend_[4]), GLenum(blend_[5]));
        for (std::size_t i = 0; i < std::size(constantAttributes); ++i)
            glVertexAttrib4fv(constantAttributes[i], attributes_[i]);
        glVertexAttribI4uiv(jointsAttribute, joints_);
    }

    CallerState(const CallerState&) = delete;
    CallerState& operator=(const CallerState&) = delete;

  private:
    // The same settings without asking what they were: for a context nobody else draws in, whose
    // state is whatever the renderer's last call left.
    static void setUp() {
        for (const GLenum on : switches)
            glDisable(on);
        for (const auto& [name, value] : pixelStores)
            glPixelStorei(name, value);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        for (GLuint unit = 0; unit < unitCount; ++unit)
            glBindSampler(unit, 0);
        // Taking the caller's state leaves the last unit active; so does this.
        glActiveTexture(GL_TEXTURE0 + unitCount - 1);
    }

    bool keep_;
    GLboolean on_[std::size(switches)] = {};
    GLint stores_[std::size(pixelStores)] = {};
    GLint drawFramebuffer_ = 0, readFramebuffer_ = 0, renderbuffer_ = 0, program_ = 0, vertexArray_ = 0;
    GLint arrayBuffer_ = 0, packBuffer_ = 0, unpackBuffer_ = 0, activeTexture_ = GL_TEXTURE0;
    GLint textures_[unitCount] = {}, samplers_[unitCount] = {};
    GLint viewport_[4] = {}, scissor_[4] = {};
    GLboolean colorMask_[4] = {}, depthMask_ = GL_TRUE;
    GLfloat clearColor_[4] = {}, clearDepth_ = 1, depthRange_[2] = {0, 1};
    GLint depthFunc_ = GL_LESS, cullFace_ = GL_BACK, frontFace_ = GL_CCW;
    GLint blend_[6] = {};
    GLfloat attributes_[std::size(constantAttributes)][4] = {};
    GLuint joints_[4] = {};
};

// The lines that make a kind's program of the scene's shaders for a number of lamps.
std::string defines(int kind, int lamps) {
    return "#define LIGHTING " + std::to_string(kind / 8) + "\n#define DIFFUSE_MAPPED " + std::to_string((kind / 4) % 2) +
           "\n#define EMISSION_MAPPED " + std::to_string((kind / 2) % 2) + "\n#define VERTEX_COLOURS " +
           std::to_string(kind % 2) + "\n#define LAMPS " + std::to_string(lamps) + "\n";
}

} // namespace

bool GlRenderer::softwareRasterizer(std::string_view renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

int GlRenderer::samplesFor(std::string_view renderer, int maxSamples) {
    return softwareRasterizer(renderer) ? 0 : std::clamp(maxSamples, 0, 4);
}

Result<std::unique_ptr<GlRenderer>> GlRenderer::make(Context context) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    renderer->keepsCaller_ = context == Context::shared;
    if (!glGetString(GL_VERSION)) return fail("no GL context is current");
    const CallerState caller(renderer->keepsCaller_);
    const std::string version = versionLine();
    renderer->version_ = version;
    std::string log;
    // The kind most shapes are (physically based, a picture for colour) is built now, so that shaders
    // this driver refuses are known at once.
    constexpr int common = 0 * 8 + 4;
    Program& first = renderer->programs_[slot(common, maxLamps)];
    first.name = linkProgram(version + defines(common, maxLamps) + vertexShader,
                             version + defines(common, maxLamps) + fragmentShader, log);
    if (!first.name) return fail("the shaders do not build: " + log);
    renderer->smoothProgram_ = linkProgram(version + smoothVertexShader, version + smoothFragmentShader, log);
    if (!renderer->smoothProgram_) return fail("the edge smoothing shaders do not build: " + log);
    if (!renderer->build()) return fail("the bone palette texture cannot be made");
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer->preferredSamples_ = samplesFor(name ? name : "", int(maxSamples));
    renderer->software_ = softwareRasterizer(name ? name : "");
    return renderer;
}

GLuint GlRenderer::pointsArray(const std::vector<GLfloat>& points, GLuint& buffer) {
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    if (!array || !buffer) {
        if (array) glDeleteVertexArrays(1, &array);
        if (buffer) glDeleteBuffers(1, &buffer);
        buffer = 0;
        return 0;
    }
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(GLfloat)), points.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return array;
}

GlRenderer::Uniforms GlRenderer::uniformsOf(GLuint program) {
    const auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    const Uniforms u{at("uModel"),         at("uNormalMatrix"), at("uViewProjection"), at("uBoneCount"),
                                 at("uPaletteRow"),    at("uPalette"),      at("uDiffuse"),        at("uDiffuseMap"),
                                 at("uMultiply"),      at("uTransparency"), at("uMetalness"),      at("uRoughness"),
                                 at("uEmission"),      at("uEmissionMap"),  at("uAmbient"),
                                 at("uLampToward"),    at("uLampRadiance"), at("uEye"),
                                 at("uLook")};
    glUseProgram(program);
    glUniform1i(u.palette, 0);
    glUniform1i(u.diffuseMap, 1);
    glUniform1i(u.emissionMap, 2);
    return u;
}

namespace {

// A draw's kind of program: its material's lighting, whether the material has a picture for colour
// and one for emission, and whether the geometry has colours.
int kindOf(const draw::Material& m, const draw::GeometrySource& source) {
    const int lighting = m.lighting == draw::Material::Lighting::physicallyBased ? 0
                         : m.lighting == draw::Material::Lighting::lambert       ? 1
                                                                                 : 2;
    const bool diffuse = m.diffuseImage && m.diffuseImage->valid();
    const bool emission = m.emissionImage && m.emissionImage->valid();
    return lighting * 8 + (diffuse ? 4 : 0) + (emission ? 2 : 0) + (source.colours().empty() ? 0 : 1);
}

} // namespace

GlRenderer::Program* GlRenderer::program(int kind, int lamps) {
    Program& p = programs_[slot(kind, lamps)];
    if (p.name) return &p;
    if (p.failed) return nullptr;
    std::string log;
    const std::string lines = defines(kind, lamps);
    p.name = linkProgram(version_ + lines + vertexShader, version_ + lines + fragmentShader, log);
    if (!p.name) {
        p.failed = true;
        return nullptr;
    }
    p.u = uniformsOf(p.name);
    p.frame = 0;
    return &p;
}

GlRenderer::Program* GlRenderer::surfaceProgram(int kind) {
    // The surfaces' shader reads only the colour picture and the geometry's colours.
    Program& p = surfacePrograms_[std::size_t(((kind / 4) % 2) * 2 + kind % 2)];
    if (p.name) return &p;
    if (p.failed) return nullptr;
    std::string log;
    const std::string lines = defines(kind, 0);
    p.name = linkProgram(version_ + lines + vertexShader, version_ + lines + surfaceShader, log);
    if (!p.name) {
        p.failed = true;
        return nullptr;
    }
    p.u = uniformsOf(p.name);
    p.frame = 0;
    return &p;
}

GlRenderer::LightProgram* GlRenderer::lightProgram(int lamps) {
    LightProgram& p = lightPrograms_[std::size_t(lamps)];
    if (p.name) return &p;
    if (p.failed) return nullptr;
    std::string log;
    const std::string lines = "#define LAMPS " + std::to_string(lamps) + "\n#define LOOKS " + std::to_string(maxLooks) + "\n";
    p.name = linkProgram(version_ + smoothVertexShader, version_ + lines + lightShader, log);
    if (!p.name) {
        p.failed = true;
        return nullptr;
    }
    const auto at = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.ambient = at("uAmbient");
    p.lampToward = at("uLampToward");
    p.lampRadiance = at("uLampRadiance");
    p.eye = at("uEye");
    p.lookShade = at("uLookShade");
    p.lookMultiply = at("uLookMultiply");
    p.lookEmission = at("uLookEmission");
    glUseProgram(p.name);
    glUniform1i(at("uSurface"), 0);
    return &p;
}

bool GlRenderer::build() {
    for (Program& p : programs_)
        if (p.name) p.u = uniformsOf(p.name);
    glUseProgram(smoothProgram_);
    glUniform1i(glGetUniformLocation(smoothProgram_, "uFrame"), 0);
    smoothTexel_ = glGetUniformLocation(smoothProgram_, "uTexel");
    smoothOrigin_ = glGetUniformLocation(smoothProgram_, "uOrigin");
    cornerArray_ = pointsArray({-1, -1, 3, -1, -1, 3}, cornerBuffer_);
    if (!cornerArray_) return false;
    glGenTextures(1, &blank_);
    if (!blank_) return false;
    static const GLubyte white[] = {255, 255, 255, 255};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, blank_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenTextures(1, &palette_);
    if (!palette_) return false;
    glBindTexture(GL_TEXTURE_2D, palette_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

GlRenderer::~GlRenderer() {
    releaseTarget();
    for (auto& [key, s] : sources_)
        glDeleteBuffers(5, s.buffers);
    for (auto& [key, s] : skins_)
        glDeleteBuffers(2, s.buffers);
    for (auto& [key, a] : arrays_)
        glDeleteVertexArrays(1, &a.vao);
    for (auto& [key, c] : coarse_) {
        glDeleteBuffers(7, c.buffers);
        if (c.vao) glDeleteVertexArrays(1, &c.vao);
    }
    for (auto& [key, t] : textures_)
        glDeleteTextures(1, &t.texture);
    if (palette_) glDeleteTextures(1, &palette_);
    if (blank_) glDeleteTextures(1, &blank_);
    if (cornerArray_) glDeleteVertexArrays(1, &cornerArray_);
    if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
    for (const Program& p : programs_)
        if (p.name) glDeleteProgram(p.name);
    for (const Program& p : surfacePrograms_)
        if (p.name) glDeleteProgram(p.name);
    for (const LightProgram& p : lightPrograms_)
        if (p.name) glDeleteProgram(p.name);
    if (smoothProgram_) glDeleteProgram(smoothProgram_);
}

void GlRenderer::releaseTarget() {
    rendered_ = false;
    smoothed_ = false;
    drawn_ = keptDrawn_ = {};
    if (drawFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    if (readFramebuffer_) glDeleteFramebuffers(1, &readFramebuffer_);
    const GLuint renderbuffers[] = {colorSamples_, depthSamples_, colorResolved_};
    for (GLuint r : renderbuffers)
        if (r) glDeleteRenderbuffers(1, &r);
    if (colorCopy_) glDeleteTextures(1, &colorCopy_);
    if (keptFramebuffer_) glDeleteFramebuffers(1, &keptFramebuffer_);
    for (GLuint r : {keptColor_, keptDepth_})
        if (r) glDeleteRenderbuffers(1, &r);
    keptFramebuffer_ = keptColor_ = keptDepth_ = 0;
    if (surfaceFramebuffer_) glDeleteFramebuffers(1, &surfaceFramebuffer_);
    if (surfaces_) glDeleteTextures(1, &surfaces_);
    surfaceFramebuffer_ = surfaces_ = 0;
    sceneKept_ = false;
    drawFramebuffer_ = readFramebuffer_ = colorSamples_ = depthSamples_ = colorResolved_ = colorCopy_ = 0;
    width_ = height_ = samples_ = asked_ = 0;
    resolvedWhole_ = false;
}

bool GlRenderer::resize(int width, int height) { return resize(width, height, preferredSamples_); }

bool GlRenderer::resize(int width, int height, int samples) {
    if (width == width_ && height == height_ && samples == asked_ && drawFramebuffer_) return true;
    const CallerState caller(keepsCaller_);
    releaseTarget();
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) return false;
    const int count = std::clamp(samples, 0, int(maxSamples));

    const auto renderbuffer = [&](GLuint& name, GLenum format) {
        glGenRenderbuffers(1, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width, height);
    };
    renderbuffer(colorSamples_, GL_RGBA8);
    GLint got = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    renderbuffer(depthSamples_, GL_DEPTH_COMPONENT24);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorSamples_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthSamples_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (got == 0) {
        // The smoothing pass reads a copy of the drawn pixels. Sampling the target itself would be
        // simpler, but llvmpipe then takes several times as long over the next frame's drawing of
        // a large model.
        glGenTextures(1, &colorCopy_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colorCopy_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Pixels are read from a single-sampled copy made when they are read: resolved from the samples,
    // or smoothed from the copy of the drawn pixels.
    {
        glGenRenderbuffers(1, &colorResolved_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorResolved_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &readFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorResolved_);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
        releaseTarget();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = got;
    asked_ = samples;
    return true;
}

void GlRenderer::sweep() {
    for (auto it = arrays_.begin(); it != arrays_.end();) {
        if (it->second.source.expired() || (it->first.second && it->second.joints.expired())) {
            glDeleteVertexArrays(1, &it->second.vao);
            it = arrays_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = skinBounds_.begin(); it != skinBounds_.end();) {
        if (it->second.source.expired() || it->second.joints.expired()) it = skinBounds_.erase(it);
        else ++it;
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.owner.expired()) {
            glDeleteBuffers(5, it->second.buffers);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = skins_.begin(); it != skins_.end();) {
        if (it->second.joints.expired() || it->second.weights.expired()) {
            glDeleteBuffers(2, it->second.buffers);
            it = skins_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = coarse_.begin(); it != coarse_.end();) {
        if (it->second.source.expired() || (it->first.second && it->second.joints.expired())) {
            glDeleteBuffers(7, it->second.buffers);
            if (it->second.vao) glDeleteVertexArrays(1, &it->second.vao);
            it = coarse_.erase(it);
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

const GlRenderer::SourceBuffers&
GlRenderer::sourceBuffers(const std::shared_ptr<const draw::GeometrySource>& source) {
    SourceBuffers& s = sources_[source.get()];
    if (s.buffers[0]) return s;
    s.owner = source;
    s.buffers[0] = arrayBuffer(GL_ARRAY_BUFFER, source->positions().data(), source->positions().size() * 4);
    if (!source->normals().empty())
        s.buffers[1] = arrayBuffer(GL_ARRAY_BUFFER, source->normals().data(), source->normals().size() * 4);
    if (!source->texcoords().empty())
        s.buffers[2] = arrayBuffer(GL_ARRAY_BUFFER, source->texcoords().data(), source->texcoords().size() * 4);
    s.buffers[3] = arrayBuffer(GL_ELEMENT_ARRAY_BUFFER, source->indices().data(), source->indices().size() * 4);
    if (!source->colours().empty())
        s.buffers[4] = arrayBuffer(GL_ARRAY_BUFFER, source->colours().data(), source->colours().size() * 4);
    s.count = GLsizei(source->indices().size());
    return s;
}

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

GLuint GlRenderer::vertexArray(const std::shared_ptr<const draw::GeometrySource>& source,
                               const draw::Skinner* skinner) {
    const void* jointsKey = skinner ? skinner->joints.get() : nullptr;
    VertexArray& a = arrays_[{source.get(), jointsKey}];
    if (a.vao && (!skinner || a.weights.lock() == skinner->weights)) return a.vao;
    if (a.vao) glDeleteVertexArrays(1, &a.vao);
    a.source = source;
    glGenVertexArrays(1, &a.vao);
    // Bound before any buffer is made: a new index buffer binds into the vertex array bound at the
    // time, which must be this one and never another.
    glBindVertexArray(a.vao);
    const SourceBuffers& s = sourceBuffers(source);
    VertexBuffers b{s.buffers[0], s.buffers[1], s.buffers[2], s.buffers[4]};
    if (skinner) {
        const SkinBuffers& k = skinBuffers(*skinner);
        a.joints = skinner->joints;
        a.weights = skinner->weights;
        b.joints = k.buffers[0];
        b.weights = k.buffers[1];
    }
    attachVertexBuffers(b);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffers[3]);
    return a.vao;
}

GLuint GlRenderer::texture(const std::shared_ptr<const draw::Image>& image, bool nearest) {
    Texture& t = textures_[image.get()];
    if (!t.texture) {
        t.owner = image;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Pictures are sRGB-encoded; the sampler hands the shader linear values.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image->width, image->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->pixels.data());
        t.opaque = true;
        for (std::size_t i = 3; i < image->pixels.size() && t.opaque; i += 4)
            t.opaque = image->pixels[i] == 255;
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.texture);
    }
    // The filter is the material's, so a picture two materials share changes it between their draws;
    // otherwise it is set once.
    if (!t.filtered || t.nearest != nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        t.filtered = true;
        t.nearest = nearest;
    }
    return t.texture;
}

void GlRenderer::uploadPalette() {
    int needed = 0;
    rows_.assign(list_.items.size(), -1);
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
        const auto& bones = list_.items[i].bones;
        if (!bones.empty() && bones.size() <= std::size_t(maxBones)) rows_[i] = needed++;
    }
    if (needed == 0) return;
    const int width = maxBones * 4;
    paletteData_.assign(std::size_t(width) * 4 * std::size_t(needed), 0.0f);
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
        if (rows_[i] < 0) continue;
        float* row = paletteData_.data() + std::size_t(rows_[i]) * std::size_t(width) * 4;
        for (const Mat4f& m : list_.items[i].bones)
            for (std::size_t c = 0; c < 4; ++c, row += 4)
                std::memcpy(row, &m.columns[c], sizeof(float) * 4);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, palette_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (needed > paletteRows_) {
        paletteRows_ = needed;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, paletteRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, needed, GL_RGBA, GL_FLOAT, paletteData_.data());
}

const GlRenderer::SkinBounds& GlRenderer::skinBounds(const draw::DrawList::Item& item) {
    const draw::Skinner& skinner = *item.skinner;
    const auto& source = item.node->geometry->source;
    SkinBounds& b = skinBounds_[{source.get(), skinner.joints.get()}];
    if (!b.source.expired() && b.weights.lock() == skinner.weights && b.bones == item.bones.size()) return b;
    b = SkinBounds{source, skinner.joints, skinner.weights, item.bones.size(), true, {}, {}};
    b.perBone.resize(b.bones);
    const std::vector<float>& positions = source->positions();
    const std::vector<std::uint16_t>& joints = *skinner.joints;
    const std::vector<float>& weights = *skinner.weights;
    for (const std::uint32_t v : source->indices()) {
        const Vec3f p{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
        float sum = 0;
        for (std::size_t k = 0; k < 4; ++k)
            sum += weights[4 * v + k];
        // As the vertex shader places it: by its node where its weights are none.
        if (!(sum > 0)) {
            b.still.include(p);
            continue;
        }
        // Weights summing to one put the vertex within its bones' places of it; other sums (or a bone
        // the skin lacks, which the shader takes as nothing) can put it anywhere.
        if (std::abs(sum - 1) > 1e-3f) b.bounded = false;
        for (std::size_t k = 0; k < 4; ++k) {
            const float w = weights[4 * v + k];
            if (w == 0) continue;
            const std::size_t j = joints[4 * v + k];
            if (w < 0 || j >= b.bones) b.bounded = false;
            else b.perBone[j].include(p);
        }
        if (!b.bounded) break;
    }
    return b;
}

GlRenderer::Area GlRenderer::itemsArea(const Mat4f& viewProjection) {
    PixelBounds bounds;
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
        const draw::DrawList::Item& item = list_.items[i];
        if (rows_[i] < 0 || !item.skinner) {
            bounds.include(viewProjection * item.world, item.source->bounds());
            continue;
        }
        const SkinBounds& skin = skinBounds(item);
        if (!skin.bounded) {
            bounds.wholeFrame();
            break;
        }
        bounds.include(viewProjection * item.world, skin.still);
        for (std::size_t j = 0; j < skin.perBone.size(); ++j)
            bounds.include(viewProjection * item.bones[j], skin.perBone[j]);
    }
    return bounds.area(width_, height_);
}

void GlRenderer::render(const draw::Node& root, const draw::Node& camera) {
    if (!drawFramebuffer_) return;
    const CallerState caller(keepsCaller_);
    sweep();
    draw::DrawList::collect(root, camera, double(width_) / double(height_), list_);
    resolvedWhole_ = false;
    smoothed_ = false;

    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendEquation(GL_FUNC_ADD);
    // What a geometry without normals, texture coordinates or a skin reads in their place.
    glVertexAttrib3f(1, 0, 0, 1);
    glVertexAttrib2f(2, 0, 0);
    glVertexAttribI4ui(jointsAttribute, 0, 0, 0, 0);
    glVertexAttrib4f(4, 0, 0, 0, 0);
    glVertexAttrib3f(5, 1, 1, 1);

    uploadPalette();

    ambient_ = {0, 0, 0};
    lamps_ = 0;
    for (const draw::DrawList::Lamp& lamp : list_.lamps) {
        if (lamp.kind == draw::Light::Kind::ambient) {
            ambient_ += lamp.radiance;
        } else if (lamps_ < maxLamps) {
            const std::size_t at = std::size_t(lamps_++) * 3;
            toward_[at] = lamp.toward.x;
            toward_[at + 1] = lamp.toward.y;
            toward_[at + 2] = lamp.toward.z;
            radiance_[at] = lamp.radiance.x;
            radiance_[at + 1] = lamp.radiance.y;
            radiance_[at + 2] = lamp.radiance.z;
        }
    }
    const Mat4f viewProjection = list_.projection * list_.view;
    viewProjection_ = viewProjection;
    rendered_ = true;
    drawn_ = itemsArea(viewProjection);
    ++frame_;
    current_ = nullptr;

    if (!chooseDeferred()) {
        for (std::size_t i = 0; i < list_.items.size(); ++i)
            draw(list_.items[i], rows_[i]);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, surfaceFramebuffer_);
    // A look's number of 0 is no surface; the depth is the target's, cleared above.
    static const GLuint none[] = {0, 0, 0, 0};
    glClearBufferuiv(GL_COLOR, 0, none);
    for (std::size_t i = 0; i < list_.items.size(); ++i)
        if (deferred_[i] >= 0) drawSurface(list_.items[i], rows_[i], deferred_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    lightSurfaces();
    current_ = nullptr;
    for (std::size_t i = 0; i < list_.items.size(); ++i)
        if (deferred_[i] < 0) draw(list_.items[i], rows_[i]);
}

bool GlRenderer::opaque(const draw::Material& m) {
    if (!m.writesColor || !m.writesDepth || m.translucent() || !(m.transparency >= 1)) return false;
    if (!m.diffuseImage || !m.diffuseImage->valid()) return true;
    glActiveTexture(GL_TEXTURE1);
    texture(m.diffuseImage, m.filter == draw::Material::Filter::nearest);
    return textures_[m.diffuseImage.get()].opaque;
}

int GlRenderer::lookOf(const draw::Material& m) {
    // Only a surface that covers what lies behind it whole can stand in for it: its alpha full
    // everywhere, so that nothing it hides shows through.
    if (m.lighting == draw::Material::Lighting::constant || (m.emissionImage && m.emissionImage->valid()) ||
        !opaque(m))
        return -1;
    const bool physical = m.lighting == draw::Material::Lighting::physicallyBased;
    const Look look{{physical ? m.metalness : 0.0f, m.roughness, physical ? 1.0f : 0.0f, 0.0f}, m.multiply, m.emission};
    for (std::size_t i = 0; i < looks_.size(); ++i)
        if (looks_[i] == look) return int(i);
    if (looks_.size() >= std::size_t(maxLooks)) return -1;
    looks_.push_back(look);
    return int(looks_.size()) - 1;
}

bool GlRenderer::chooseDeferred() {
    deferred_.assign(list_.items.size(), -1);
    looks_.clear();
    if (!software_ || samples_ > 0 || deferFailed_ || drawn_.empty()) return false;
    // The surfaces lit in the pass are drawn before everything else. Among surfaces that hide what
    // lies behind them whole (opaque, or replacing it) that changes nothing: each covers what it
    // covers whichever comes first. Anything else needs what lies under it drawn before it, so the
    // surfaces lit in the pass end there.
    bool any = false;
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
        const draw::Material& m = *list_.items[i].material;
        deferred_[i] = lookOf(m);
        if (deferred_[i] >= 0) {
            any = true;
            continue;
        }
        const bool hides = m.writesColor && m.writesDepth && (m.blend == draw::Material::Blend::replace || opaque(m));
        if (!hides) break;
    }
    if (!any) return false;
    bool built = surfaces() && lightProgram(lamps_);
    for (std::size_t i = 0; i < list_.items.size() && built; ++i)
        built = deferred_[i] < 0 || surfaceProgram(kindOf(*list_.items[i].material, *list_.items[i].node->geometry->source));
    if (!built) {
        deferFailed_ = true;
        deferred_.assign(list_.items.size(), -1);
        return false;
    }
    return true;
}

bool GlRenderer::surfaces() {
    if (surfaceFramebuffer_) return true;
    // Made on first use, as the kept scene is: a GPU's renderer never needs it.
    glGenTextures(1, &surfaces_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, surfaces_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32UI, width_, height_, 0, GL_RG_INTEGER, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &surfaceFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, surfaceFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surfaces_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthSamples_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    if (ok) return true;
    glDeleteFramebuffers(1, &surfaceFramebuffer_);
    glDeleteTextures(1, &surfaces_);
    surfaceFramebuffer_ = surfaces_ = 0;
    return false;
}

void GlRenderer::lightSurfaces() {
    LightProgram& p = *lightProgram(lamps_);
    glUseProgram(p.name);
    glUniform3f(p.ambient, ambient_.x, ambient_.y, ambient_.z);
    if (lamps_ > 0) {
        glUniform3fv(p.lampToward, lamps_, toward_.data());
        glUniform3fv(p.lampRadiance, lamps_, radiance_.data());
    }
    glUniform3f(p.eye, list_.eye.x, list_.eye.y, list_.eye.z);
    const auto count = GLsizei(looks_.size());
    std::array<float, maxLooks * 4> shade{};
    std::array<float, maxLooks * 3> multiply{}, emission{};
    for (std::size_t i = 0; i < looks_.size(); ++i) {
        std::memcpy(&shade[i * 4], &looks_[i].shade, sizeof(float) * 4);
        std::memcpy(&multiply[i * 3], &looks_[i].multiply, sizeof(float) * 3);
        std::memcpy(&emission[i * 3], &looks_[i].emission, sizeof(float) * 3);
    }
    glUniform4fv(p.lookShade, count, shade.data());
    glUniform3fv(p.lookMultiply, count, multiply.data());
    glUniform3fv(p.lookEmission, count, emission.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, surfaces_);
    // Only the pixels a surface was drawn on are lit. Drawn at the far end of the depth range, the
    // pass's pixels pass the depth test only where a surface stands nearer, and the rasterizer
    // skips each block of pixels without one before the shader runs.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthRangef(1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(drawn_.x, drawn_.y, drawn_.width, drawn_.height);
    glBindVertexArray(cornerArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    glDepthRangef(0, 1);
    glDepthFunc(GL_LEQUAL);
}

bool GlRenderer::drawOver(const std::function<bool(const Mat4f& viewProjection)>& draw) {
    if (!drawFramebuffer_ || !rendered_ || !draw) return false;
    const CallerState caller(keepsCaller_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    if (draw(viewProjection_)) {
        resolvedWhole_ = false;
        drawn_ = {0, 0, width_, height_};
    }
    return true;
}

namespace {

// Colours and depth both, whatever the masks were left at: the kept scene must stand in for a drawn one.
void copyWhole(GLuint from, GLuint to, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

} // namespace

bool GlRenderer::keepScene(bool asShown) {
    sceneKept_ = false;
    if (!drawFramebuffer_ || !rendered_ || samples_ > 0 || !colorCopy_) return false;
    const CallerState caller(keepsCaller_);
    if (!keptFramebuffer_) {
        // Made on first use: a renderer that never keeps a scene (a GPU's, a test's) spends no memory.
        const auto renderbuffer = [&](GLuint& name, GLenum format) {
            glGenRenderbuffers(1, &name);
            glBindRenderbuffer(GL_RENDERBUFFER, name);
            glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
        };
        renderbuffer(keptColor_, GL_RGBA8);
        renderbuffer(keptDepth_, GL_DEPTH_COMPONENT24);
        glGenFramebuffers(1, &keptFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, keptDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &keptFramebuffer_);
            for (GLuint r : {keptColor_, keptDepth_})
                glDeleteRenderbuffers(1, &r);
            keptFramebuffer_ = keptColor_ = keptDepth_ = 0;
            return false;
        }
    }
    if (asShown && !smoothed_) {
        // The scene is kept as it is shown, its edges smoothed in the target itself (the pass reads a
        // copy): what is drawn over it from here on (the effects, soft-edged by their own shaders)
        // lies over the finished scene, and the frame goes to the window by a plain copy. A frame of
        // effects alone over the kept scene then costs no smoothing pass at all.
        // Beyond the drawing's reach the target is transparent and stays so.
        const Area reach = grown(drawn_, smoothReach, width_, height_);
        if (!reach.empty()) {
            const Area read = grown(reach, smoothReach, width_, height_);
            smooth(drawFramebuffer_, 0, 0, read.x, read.y, read.width, read.height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(reach.x, reach.y, reach.width, reach.height);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDisable(GL_SCISSOR_TEST);
        }
        smoothed_ = true;
        resolvedWhole_ = false;
    }
    copyWhole(drawFramebuffer_, keptFramebuffer_, width_, height_);
    keptSmoothed_ = smoothed_;
    keptViewProjection_ = viewProjection_;
    keptDrawn_ = drawn_;
    sceneKept_ = true;
    return true;
}

bool GlRenderer::restoreScene() {
    if (!sceneKept_ || !drawFramebuffer_ || !keptFramebuffer_) return false;
    const CallerState caller(keepsCaller_);
    copyWhole(keptFramebuffer_, drawFramebuffer_, width_, height_);
    viewProjection_ = keptViewProjection_;
    rendered_ = true;
    smoothed_ = keptSmoothed_;
    drawn_ = keptDrawn_;
    resolvedWhole_ = false;
    return true;
}

void GlRenderer::draw(const draw::DrawList::Item& item, int paletteRow) {
    Program* program = this->program(kindOf(*item.material, *item.node->geometry->source), lamps_);
    if (program) drawWith(*program, item, paletteRow, true);
}

void GlRenderer::drawSurface(const draw::DrawList::Item& item, int paletteRow, int look) {
    Program* program = surfaceProgram(kindOf(*item.material, *item.node->geometry->source));
    if (!program) return;
    // Made current here so that the look is set on the program that draws.
    if (current_ != program) {
        glUseProgram(program->name);
        current_ = program;
    }
    glUniform1ui(program->u.look, GLuint(look + 1));
    // The surfaces' picture holds numbers, which nothing blends.
    drawWith(*program, item, paletteRow, false);
}

void GlRenderer::drawWith(Program& program, const draw::DrawList::Item& item, int paletteRow, bool blends) {
    const draw::Material& m = *item.material;
    const auto& source = item.node->geometry->source;
    const draw::Skinner* skinner = paletteRow >= 0 ? item.skinner : nullptr;
    const Uniforms& u = program.u;
    if (current_ != &program) {
        glUseProgram(program.name);
        current_ = &program;
    }
    if (program.frame != frame_) {
        program.frame = frame_;
        glUniform3f(u.ambient, ambient_.x, ambient_.y, ambient_.z);
        if (lamps_ > 0) {
            glUniform3fv(u.lampToward, lamps_, toward_.data());
            glUniform3fv(u.lampRadiance, lamps_, radiance_.data());
        }
        glUniform3f(u.eye, list_.eye.x, list_.eye.y, list_.eye.z);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection_.columns[0].x);
    }

    const Coarse* copy = software_ ? coarse(item, skinner) : nullptr;
    glBindVertexArray(copy ? copy->vao : vertexArray(source, skinner));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.world.columns[0].x);
    const std::array<float, 9> normals = normalMatrix(item.world);
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normals.data());
    glUniform1i(u.boneCount, skinner ? GLint(item.bones.size()) : 0);
    glUniform1i(u.paletteRow, std::max(paletteRow, 0));

    glUniform3f(u.diffuse, m.diffuse.x, m.diffuse.y, m.diffuse.z);
    glUniform3f(u.multiply, m.multiply.x, m.multiply.y, m.multiply.z);
    glUniform1f(u.transparency, m.transparency);
    glUniform1f(u.metalness, m.metalness);
    glUniform1f(u.roughness, m.roughness);
    glUniform3f(u.emission, m.emission.x, m.emission.y, m.emission.z);
    const bool nearest = m.filter == draw::Material::Filter::nearest;
    const auto bind = [&](GLenum unit, const std::shared_ptr<const draw::Image>& image) {
        const bool usable = image && image->valid();
        glActiveTexture(unit);
        // A sampler whose unit holds no texture is an error to WebGL even when the shader never
        // reads it, so an unused map gets a blank picture of one pixel. It is of the maps' own
        // format: a software rasterizer builds a shader variant per bound format, and the palette's
        // floats there made every map-less draw a variant of its own.
        if (usable) texture(image, nearest);
        else glBindTexture(GL_TEXTURE_2D, blank_);
    };
    bind(GL_TEXTURE1, m.diffuseImage);
    bind(GL_TEXTURE2, m.emissionImage);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, palette_);

    if (blends && m.blend == draw::Material::Blend::alpha) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(m.writesDepth ? GL_TRUE : GL_FALSE);
    const GLboolean colour = m.writesColor ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // A mirroring transform turns the triangles' winding round.
    glFrontFace(mirrored(item.world, skinner ? &item.bones : nullptr) ? GL_CW : GL_CCW);
    glDrawElements(GL_TRIANGLES, copy ? copy->count : sourceBuffers(source).count, GL_UNSIGNED_INT, nullptr);
}

const GlRenderer::Coarse* GlRenderer::coarse(const draw::DrawList::Item& item, const draw::Skinner* skinner) {
    const auto& source = item.node->geometry->source;
    Coarse& c = coarse_[{source.get(), skinner ? skinner->joints.get() : nullptr}];
    if (c.source.expired() || (skinner && c.weights.lock() != skinner->weights)) {
        glDeleteBuffers(7, c.buffers);
        if (c.vao) glDeleteVertexArrays(1, &c.vao);
        c = Coarse{};
        c.source = source;
        if (skinner) c.joints = skinner->joints, c.weights = skinner->weights;
    }
    if (c.edge < 0) c.edge = CoarseMesh::typicalEdge(*source);
    if (!(c.edge > 0)) return nullptr;
    // Pixels a unit of the shape's own spans on the target, the most any of its transforms gives.
    const auto pixelsPerUnit = [&](const Mat4f& m) {
        const Mat4f toClip = viewProjection_ * m;
        const float w = std::abs(toClip.columns[3].w);
        if (!(w > 1e-6f)) return std::numeric_limits<float>::infinity();
        float most = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const float x = toClip.columns[k].x * float(width_) / 2, y = toClip.columns[k].y * float(height_) / 2;
            most = std::max(most, std::sqrt(x * x + y * y) / w);
        }
        return most;
    };
    float scale = 0;
    if (skinner)
        for (const Mat4f& b : item.bones)
            scale = std::max(scale, pixelsPerUnit(b));
    else
        scale = pixelsPerUnit(item.world);
    if (!(c.edge * scale <= coarseBelowPixels)) return nullptr;
    if (!c.made) {
        c.made = true;
        const CoarseMesh mesh =
            CoarseMesh::of(*source, skinner ? skinner->joints.get() : nullptr,
                           skinner ? skinner->weights.get() : nullptr, c.edge * CoarseMesh::toleranceEdges);
        c.worth = !mesh.indices.empty() && mesh.indices.size() * 3 < source->indices().size() * 2;
        if (!c.worth) return nullptr;
        glGenVertexArrays(1, &c.vao);
        // Bound before the index buffer is made, which binds into the vertex array bound at the time.
        glBindVertexArray(c.vao);
        const auto floats = [&](std::size_t slot, const std::vector<float>& values) {
            if (!values.empty()) c.buffers[slot] = arrayBuffer(GL_ARRAY_BUFFER, values.data(), values.size() * 4);
            return c.buffers[slot];
        };
        VertexBuffers b{floats(0, mesh.positions), floats(1, mesh.normals), floats(2, mesh.texcoords),
                        floats(4, mesh.colours)};
        if (!mesh.joints.empty()) {
            c.buffers[5] = arrayBuffer(GL_ARRAY_BUFFER, mesh.joints.data(), mesh.joints.size() * 2);
            b.joints = c.buffers[5];
            b.weights = floats(6, mesh.weights);
        }
        attachVertexBuffers(b);
        c.buffers[3] = arrayBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.data(), mesh.indices.size() * 4);
        c.count = GLsizei(mesh.indices.size());
    }
    return c.worth ? &c : nullptr;
}

GLuint GlRenderer::resolved(int x, int y, int width, int height) {
    if (resolvedWhole_) return readFramebuffer_;
    // Only the pixels asked for: a pick wants 25 of them, not the whole frame.
    if (!colorCopy_ || smoothed_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFramebuffer_);
        glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    } else {
        // The pass reads no further than 3 pixels from each pixel it writes.
        constexpr int reach = 4;
        const int x0 = std::max(x - reach, 0), y0 = std::max(y - reach, 0);
        const int x1 = std::min(x + width + reach, width_), y1 = std::min(y + height + reach, height_);
        smooth(readFramebuffer_, 0, 0, x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
    }
    resolvedWhole_ = x == 0 && y == 0 && width == width_ && height == height_;
    return readFramebuffer_;
}

void GlRenderer::smooth(GLuint framebuffer, int x, int y, int copyX, int copyY, int copyWidth, int copyHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorCopy_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, copyX, copyY, copyX, copyY, copyWidth, copyHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(x, y, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(smoothProgram_);
    glUniform2f(smoothTexel_, 1.0f / float(width_), 1.0f / float(height_));
    glUniform2i(smoothOrigin_, x, y);
    glBindVertexArray(cornerArray_);
}

bool GlRenderer::inside(int x, int y, int width, int height) const {
    return drawFramebuffer_ && x >= 0 && y >= 0 && width >= 1 && height >= 1 && x <= width_ - width &&
           y <= height_ - height;
}

void GlRenderer::readInto(int x, int y, int width, int height, std::uint8_t* out) {
    const CallerState caller(keepsCaller_);
    // GL counts rows from the bottom.
    const int bottom = height_ - y - height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved(x, bottom, width, height));
    glReadPixels(x, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    const std::size_t stride = std::size_t(width) * 4;
    for (int top = 0, low = height - 1; top < low; ++top, --low)
        std::swap_ranges(out + std::size_t(top) * stride, out + std::size_t(top + 1) * stride,
                         out + std::size_t(low) * stride);
}

draw::Image GlRenderer::read() { return read(0, 0, width_, height_); }

draw::Image GlRenderer::read(int x, int y, int width, int height) {
    if (!inside(x, y, width, height)) return {};
    draw::Image image{width, height, true, {}};
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    readInto(x, y, width, height, image.pixels.data());
    return image;
}

bool GlRenderer::pick(double x, double y, double ratio) {
    const auto origin = PixelPick::origin(x, y, ratio, width_, height_);
    if (!origin) return false;
    const int x0 = int(origin->x), y0 = int(origin->y);
    if (!inside(x0, y0, PixelPick::block, PixelPick::block)) return false;
    std::array<std::uint8_t, PixelPick::block * PixelPick::block * 4> patch{};
    readInto(x0, y0, PixelPick::block, PixelPick::block, patch.data());
    return PixelPick::covers(patch, 3);
}

bool GlRenderer::copyTo(GLuint framebuffer, int x, int y, bool cleared) {
    if (!drawFramebuffer_) return false;
    const CallerState caller(keepsCaller_);
    if (colorCopy_ && !smoothed_ && !resolvedWhole_) {
        // The smoothing pass writes straight into the framebuffer: a copy of the whole frame less.
        // Into a cleared one, only as far as the drawing reaches: the rest would come out transparent.
        const Area reach = cleared ? grown(drawn_, smoothReach, width_, height_) : Area{0, 0, width_, height_};
        if (reach.empty()) return true;
        const Area read = grown(reach, smoothReach, width_, height_);
        smooth(framebuffer, x, y, read.x, read.y, read.width, read.height);
        const bool part = reach != Area{0, 0, width_, height_};
        if (part) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x + reach.x, y + reach.y, reach.width, reach.height);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (part) glDisable(GL_SCISSOR_TEST);
        return true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved(0, 0, width_, height_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

} // namespace pelorix::gl
