/*
 * Holds the shader texts for four kinds of drawing: effect quads, flame, parcel and overlay
 * pictures. The vertex texts are complete with their version line, while the fragment texts rely
 * on a prefix that gives the version, the float precision and the helpers in common. In the
 * effects pair, 100 vectors hold 25 groups, so group 3 reads entries 12 to 15, and an index out of
 * range is clamped to the first or last group. The linear flag sits in more.y for the effects,
 * more.x for flame and parcel, and look.y for the pictures.
 */
#pragma once
// The effects' shader sources, GLSL ES 3.00, so that the web stage compiles the very same texts under
// WebGL 2. Every fragment function returns a premultiplied colour in sRGB-encoded values; with the
// linear flag set (a target that stores linear light) it is decoded first, so that over a clear pixel
// the stored value matches the web stage's canvas.

namespace pelorix::scene::shaders {

// decode1 is the sRGB curve to linear light: 0.5 becomes about 0.214. The shaders apply decode to
// colours already multiplied by alpha and leave alpha alone, so white at alpha 0.5 is stored as
// 0.214 with alpha 0.5. seg gives the distance from p to the stretch between a and b; clamping t
// makes points past an end measure to that end, and the floor of 1e-12 avoids dividing by zero
// when a equals b. turned rotates by minus t: (1, 0) at a quarter turn becomes (0, -1).
inline constexpr const char* common = R"(
float decode1(float c) { return c < 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4); }
vec3 decode(vec3 c) { return vec3(decode1(c.r), decode1(c.g), decode1(c.b)); }
float seg(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
    return length(p - (a + t * ab));
}
vec2 turned(vec2 c, float t) { return vec2(cos(t) * c.x + sin(t) * c.y, -sin(t) * c.x + cos(t) * c.y); }
)";

// Instances: place (x, y, z, side) and data (alpha, seed, group, phase), one quad each. Groups: four
// vec4 each (colour, rim, look = shape mode rainbow vary, more = time linear), looked up here once a
// corner rather than once a pixel, and handed on unchanged across the quad.
inline constexpr const char* effectsVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 place;
layout(location = 1) in vec4 data;
uniform mat4 mvp;
uniform vec4 groups[100];
out vec2 pc;
out float alpha;
out float seed;
flat out vec3 groupColour;
flat out vec3 groupRim;
flat out vec4 groupLook;
flat out vec4 groupMore;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    gl_Position = mvp * vec4(place.xyz + vec3(corner * place.w * 0.5, 0.0), 1.0);
    pc = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    alpha = data.x;
    seed = data.y;
    int g = clamp(int(data.z + 0.5), 0, 24) * 4;
    groupColour = groups[g].rgb;
    groupRim = groups[g + 1].rgb;
    groupLook = groups[g + 2];
    groupMore = groups[g + 3];
}
)";

// look.y picks the mode: 1 is weather, 2 and 3 are plain round glows, anything else goes to
// reactions. Numbers come as floats, so 0.5 is added before the cut to int. reactions works from
// -1 to 1 with y up, while weather keeps y down. Each shape sets a, its coverage, and inner, the
// blend from rim to colour; unlisted numbers, 3 among them, draw the zigzag at the end. Falling
// edges are written 1.0 - smoothstep(low, high), since GLSL leaves reversed edges undefined. Shape
// 6 mixes its own rainbow and skips the common one. The discard tests alpha, which decode never
// changes.
inline constexpr const char* effectsFragment = R"(
in vec2 pc;
in float alpha;
in float seed;
flat in vec3 groupColour;
flat in vec3 groupRim;
flat in vec4 groupLook;
flat in vec4 groupMore;
out vec4 fragColor;

vec4 reactions(vec3 col, vec3 rim0, vec4 look, float time) {
    vec2 c = (pc - 0.5) * vec2(2.0, -2.0);
    int shape = int(look.x + 0.5);
    float rainbow = look.z, vary = look.w;
    vec3 colour = mix(col, rim0, fract(seed * 7.31) * 0.6 * vary);
    vec3 rim = rim0 * (1.0 - 0.3 * vary * fract(seed * 3.17));
    float a = 0.0, inner = 0.0;
    if (shape == 0) {
        vec2 h = vec2(abs(c.x) * 1.1, c.y * 1.15 + 0.25);
        float k = h.x * h.x + h.y * h.y - 0.5;
        float d = k * k * k - h.x * h.x * h.y * h.y * h.y;
        a = 1.0 - smoothstep(-0.02, 0.02, d);
        inner = 1.0 - smoothstep(-0.06, 0.0, d);
    } else if (shape == 1) {
        float d = length(c);
        a = 1.0 - smoothstep(0.6, 1.0, d);
        inner = 1.0 - smoothstep(0.2, 0.7, d);
    } else if (shape == 2) {
        float r = length(c), t = atan(c.y, c.x);
        float edge = 0.55 + 0.35 * cos(5.0 * t);
        a = 1.0 - smoothstep(edge - 0.08, edge + 0.04, r);
        inner = 1.0 - smoothstep(0.1, 0.5, r);
    } else if (shape == 4) {
        float arms = max((1.0 - smoothstep(0.03, 0.15, abs(c.x))) * (1.0 - smoothstep(0.2, 1.0, abs(c.y))),
                         (1.0 - smoothstep(0.03, 0.15, abs(c.y))) * (1.0 - smoothstep(0.2, 1.0, abs(c.x))));
        float core = 1.0 - smoothstep(0.08, 0.38, length(c));
        a = max(arms, core);
        inner = core;
    } else if (shape == 5) {
        float head = length((c - vec2(-0.2, -0.45)) * vec2(1.0, 1.4)) - 0.3;
        float stem = seg(c, vec2(0.08, -0.4), vec2(0.08, 0.72)) - 0.08;
        float flag = seg(c, vec2(0.08, 0.72), vec2(0.5, 0.3)) - 0.08;
        float sd = min(head, min(stem, flag));
        a = 1.0 - smoothstep(-0.02, 0.05, sd);
        inner = 1.0 - smoothstep(-0.22, -0.06, sd);
    } else if (shape == 6) {
        float turn = seed * 6.2832 + time * (3.0 + 4.0 * seed);
        vec2 q = turned(c, turn);
        q.y /= max(abs(cos(time * (5.0 + 3.0 * seed) + seed * 9.0)), 0.25);
        vec2 box = abs(q) - vec2(0.6, 0.3);
        float sd = length(max(box, 0.0)) + min(max(box.x, box.y), 0.0);
        a = 1.0 - smoothstep(-0.02, 0.06, sd);
        inner = 1.0;
        colour = mix(col, 0.55 + 0.45 * cos(6.2832 * (seed + vec3(0.0, 0.33, 0.67))), rainbow);
        rim = colour * 0.75;
    } else if (shape == 7) {
        vec2 m = abs(c);
        float s = min(seg(m, vec2(0.2, 0.3), vec2(0.2, 0.85)), seg(m, vec2(0.3, 0.2), vec2(0.85, 0.2)));
        a = 1.0 - smoothstep(0.09, 0.17, s);
        inner = 1.0 - smoothstep(0.0, 0.1, s);
    } else if (shape == 8) {
        float w = 1.0 + max(c.y + 0.25, 0.0) * 1.7;
        float sd = length(vec2(c.x * w, c.y + 0.25)) - 0.5;
        a = (1.0 - smoothstep(-0.02, 0.05, sd)) * (1.0 - smoothstep(0.75, 0.85, c.y));
        inner = 1.0 - smoothstep(-0.3, -0.08, sd + 0.12 * c.x);
    } else if (shape == 9) {
        float ring = abs(length(c) - 0.6);
        a = 1.0 - smoothstep(0.12, 0.2, ring);
        inner = 1.0 - smoothstep(0.0, 0.08, ring);
    } else if (shape == 10) {
        float turn = seed * 6.2832 + time * (2.0 + 5.0 * seed) * (seed > 0.5 ? 1.0 : -1.0);
        vec2 q = turned(c, turn);
        float t = atan(q.y, q.x);
        float edge = 0.62 + 0.14 * sin(5.0 * t + 20.0 * seed) + 0.08 * sin(3.0 * t + 7.0 * seed);
        a = 1.0 - smoothstep(edge - 0.06, edge + 0.04, length(q));
        inner = 1.0 - smoothstep(0.0, 0.75, length(c - vec2(-0.2, 0.25)));
    } else if (shape == 11) {
        float turn = seed * 6.2832 + time * (1.0 + 1.8 * seed) * (seed > 0.5 ? 1.0 : -1.0);
        vec2 q = turned(c, turn);
        q.x /= max(abs(cos(time * (2.2 + 1.6 * seed) + seed * 9.0)), 0.3);
        float across = 0.6 * (0.45 + 0.55 * smoothstep(-0.95, 0.35, q.y));
        float sd = length(vec2(q.x / across, (q.y + 0.05) / 0.9)) - 1.0;
        float notch = 1.0 - smoothstep(0.0, 0.1, length(vec2(q.x * 2.4, q.y - 0.86)) - 0.1);
        a = (1.0 - smoothstep(-0.08, 0.05, sd)) * (1.0 - notch);
        inner = smoothstep(-0.7, 0.55, q.y) * (1.0 - smoothstep(-0.35, 0.0, sd));
    } else {
        float s = min(seg(c, vec2(-0.5, 0.55), vec2(0.5, 0.55)),
                      min(seg(c, vec2(0.5, 0.55), vec2(-0.5, -0.55)), seg(c, vec2(-0.5, -0.55), vec2(0.5, -0.55))));
        a = 1.0 - smoothstep(0.1, 0.2, s);
        inner = 1.0 - smoothstep(0.0, 0.12, s);
    }
    if (shape != 6) {
        vec3 bow = 0.5 + 0.5 * cos(6.2832 * (seed + vec3(0.0, 0.33, 0.67)));
        colour = mix(colour, bow, rainbow);
        rim = mix(rim, bow, rainbow);
    }
    a *= alpha;
    return vec4(mix(rim, colour, inner) * a, a);
}

vec4 weather(vec3 colour, vec3 rim, int shape) {
    vec2 c = pc - 0.5;
    float a;
    vec3 col;
    if (shape == 0) {
        float d = 2.0 * length(c);
        a = 1.0 - smoothstep(0.5, 1.0, d);
        col = mix(rim, colour, 1.0 - smoothstep(0.15, 0.75, d));
    } else if (shape == 1) {
        vec2 from = vec2(0.1, -0.5), along = vec2(-0.2, 1.0);
        float t = clamp(dot(c - from, along) / dot(along, along), 0.0, 1.0);
        float dist = length(c - (from + t * along));
        a = (1.0 - smoothstep(0.025, 0.075, dist)) * sin(3.14159 * t);
        col = colour;
    } else {
        float d = 2.0 * length(c);
        a = pow(1.0 - smoothstep(0.0, 1.0, d), 1.2);
        col = mix(rim, colour, 1.0 - smoothstep(0.0, 0.6, d));
    }
    a *= alpha;
    return vec4(col * a, a);
}

void main() {
    vec3 colour = groupColour, rim = groupRim;
    vec4 look = groupLook, more = groupMore;
    int mode = int(look.y + 0.5);
    vec4 result;
    if (mode == 1) {
        result = weather(colour, rim, int(look.x + 0.5));
    } else if (mode == 2) {
        float d = 2.0 * length(pc - 0.5);
        float a = pow(1.0 - smoothstep(0.0, 1.0, d), 1.4) * alpha;
        result = vec4(mix(rim, colour, 1.0 - smoothstep(0.0, 0.55, d)) * a, a);
    } else if (mode == 3) {
        float r = 2.0 * length(pc - 0.5);
        float a = r > 1.0 ? 0.0 : (1.0 - r * r) * alpha;
        result = vec4(colour * a, a);
    } else {
        result = reactions(colour, rim, look, more.x);
    }
    if (result.a < 0.004) discard;
    if (more.y > 0.5) result.rgb = decode(result.rgb);
    fragColor = result;
}
)";

// The breath of fire: 12 floats a point (place, age kind stretch cool, dir).
inline constexpr const char* flameVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 place;
layout(location = 1) in vec4 a;
layout(location = 2) in vec4 dir3;
uniform mat4 mvp;
uniform vec4 mouth; // x y z, unit
uniform vec4 drift; // x y z, clock
uniform vec4 way;   // x y z, grain
out vec2 pc;
out float age;
flat out float kind;
out float stretch;
out float cool;
out float span;
out vec2 dir;
out vec2 centre;
out vec2 flow;
out vec2 wayOut;
void main() {
    vec3 d = dir3.xyz;
    float seen = length(d.xy), l = length(d);
    dir = seen > 0.00001 ? d.xy / seen : vec2(1.0, 0.0);
    float side = l > 0.00001 ? seen / l : 1.0;
    stretch = mix(1.0, a.z, side);
    float wide = 1.0 + (1.0 - side) * (a.z - 1.0) * 0.6;
    float unit = mouth.w;
    centre = (place.xy - mouth.xy) / unit;
    span = place.w * wide * stretch;
    flow = drift.xy / unit;
    float wl = length(way.xy);
    wayOut = wl > 0.00001 ? way.xy / wl : vec2(1.0, 0.0);
    float half_ = a.x >= 1.0 ? 0.0 : unit * span * 0.5;
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    // c: the quad's point as the fragment sees it (y up, the square's middle at 0, its sides at 0.5).
    vec2 c = corner * 0.5;
    if (a.y < 1.5 && stretch >= 1.0) {
        // A tongue or a spark is an ellipse along its direction, narrowed across by its stretch (and
        // a tongue blunt behind): a quad turned with it and no larger covers it with far fewer pixels.
        float back = a.y > 0.5 ? 0.5 : 0.5 / 1.3, side = 0.5 / stretch;
        vec2 q = vec2((gl_VertexID & 1) != 0 ? 0.5 : -back, (gl_VertexID & 2) != 0 ? side : -side);
        c = q.x * dir + q.y * vec2(-dir.y, dir.x);
    }
    gl_Position = mvp * vec4(place.xyz + vec3(c * 2.0 * half_, 0.0), 1.0);
    pc = vec2(c.x + 0.5, 0.5 - c.y);
    age = a.x;
    kind = a.y;
    cool = a.w;
}
)";

// kind above 1.5 is a soft glow, above 0.5 a spark, and the rest are tongues, which turn smoky as
// they cool if kind is above 0.1. The 1.3 behind a tongue shortens its back to 0.5 / 1.3, about
// 0.385; flameVertex cuts its quad by the same figure, so change both together. Noise is read at
// centre plus the offset within the quad, so neighbouring tongues share one pattern. A spark's
// heat falls from 1 to 0.25 with age. Colour is added beyond what alpha covers, so flames brighten
// what lies behind: with cap 0 a spark still adds 0.6 of its colour.
inline constexpr const char* flameFragment = R"(
uniform vec4 drift;
uniform vec4 way;
uniform vec4 look; // cap, heat, glow, smoke
uniform vec4 more; // linear
in vec2 pc;
in float age;
flat in float kind;
in float stretch;
in float cool;
in float span;
in vec2 dir;
in vec2 centre;
in vec2 flow;
in vec2 wayOut;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) { return 0.62 * noise(p) + 0.38 * noise(p * 2.13 + 3.7); }
vec3 heatRamp(float t) {
    vec3 c = vec3(0.32, 0.03, 0.0);
    c = mix(c, vec3(0.86, 0.16, 0.02), smoothstep(0.0, 0.3, t));
    c = mix(c, vec3(1.0, 0.5, 0.07), smoothstep(0.25, 0.55, t));
    c = mix(c, vec3(1.0, 0.8, 0.32), smoothstep(0.5, 0.8, t));
    c = mix(c, vec3(1.0, 0.97, 0.86), smoothstep(0.8, 1.0, t));
    return c;
}
void main() {
    if (age >= 1.0) discard;
    float cap = look.x, heat = look.y, glow = look.z, smoke = look.w;
    float clock = drift.w, grain = way.w;
    vec2 c = pc - 0.5;
    c.y = -c.y;
    vec4 result;
    if (kind > 1.5) {
        float r = 2.0 * length(c);
        if (r >= 1.0) discard;
        float g = (1.0 - r) * (1.0 - r) * glow;
        result = vec4(heatRamp(0.55) * g * 0.6, g * cap * 0.5);
    } else {
        float along = dot(c, dir), across = dot(c, vec2(-dir.y, dir.x)) * stretch;
        if (kind > 0.5) {
            float r = 2.0 * length(vec2(along, across));
            if (r >= 1.0) discard;
            float d = (1.0 - smoothstep(0.25, 1.0, r)) * (1.0 - age * age);
            vec3 colour = heatRamp(1.0 - 0.75 * age);
            result = vec4(colour * d * (cap + 0.6), d * cap);
        } else {
            float r = 2.0 * length(vec2(along * (along > 0.0 ? 1.0 : 1.3), across));
            if (r >= 1.0) discard;
            float body = 1.0 - smoothstep(0.3, 1.0, r);
            vec2 at = centre + c * span - flow;
            vec2 q = vec2(dot(at, wayOut) * 0.25, dot(at, vec2(-wayOut.y, wayOut.x)));
            float n = fbm(q * grain + vec2(0.0, clock * 1.7));
            float fray = 0.35 + 0.6 * age;
            float d = body * clamp(1.0 - fray + fray * 2.0 * n * body, 0.0, 1.0);
            d *= 1.0 - smoothstep(0.7, 1.0, age);
            if (d <= 0.004) discard;
            float t = heat * pow(max(1.0 - cool, 0.0), 1.1) * (0.5 + 0.5 * body) * (0.8 + 0.4 * n);
            vec3 colour = heatRamp(t);
            if (kind > 0.1) colour = mix(colour, vec3(0.42, 0.33, 0.31), smoke * smoothstep(0.35, 0.95, cool) * (0.7 + 0.3 * n));
            float a = d * cap;
            result = vec4(colour * a + colour * vec3(1.0, 0.8, 0.45) * d * t * t * 0.5, a);
        }
    }
    if (more.x > 0.5) result.rgb = decode(result.rgb);
    fragColor = result;
}
)";

// Corners go through the matrix as they are, with w set to 1 so that the matrix can move them.
// Nothing is handed on to the fragment stage, since the parcel's colour is the same over a whole
// draw. The attribute's place is fixed at location 0, so the vertex setup has to feed
// three-component positions there.
inline constexpr const char* parcelVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 corner;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(corner, 1.0); }
)";

// color comes with its alpha not yet multiplied in, unlike the result, so the product has to come
// first and decode after it. For example (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0), and with
// the linear flag about (0.214, 0.051, 0); alpha stays 0.5 both times. Passing a colour already
// multiplied would darken it twice. Nothing is discarded here: alpha 0 writes a clear pixel.
inline constexpr const char* parcelFragment = R"(
uniform vec4 color;
uniform vec4 more;
out vec4 fragColor;
void main() {
    vec3 c = color.rgb * color.a;
    if (more.x > 0.5) c = decode(c);
    fragColor = vec4(c, color.a);
}
)";

// The overlays: a textured quad (the bubble, a giggle word) in the scene's x-y plane.
inline constexpr const char* bubbleVertex = R"(#version 300 es
precision highp float;
uniform mat4 mvp;
uniform vec4 rect;  // left, bottom, right, top, points from the quad's middle
uniform vec4 place; // x, y, turn (radians), scale
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() {
    vec2 local = mix(rect.xy, rect.zw, corner) * place.w;
    float t = place.z;
    vec2 p = place.xy + vec2(cos(t) * local.x - sin(t) * local.y, sin(t) * local.x + cos(t) * local.y);
    gl_Position = mvp * vec4(p, 2.0, 1.0);
    uv = vec2(corner.x, 1.0 - corner.y);
}
)";

inline constexpr const char* bubbleFragment = R"(
uniform sampler2D picture;
uniform vec4 look; // opacity, linear
in vec2 uv;
out vec4 fragColor;
void main() {
    vec4 c = texture(picture, uv) * look.x;
    if (c.a < 0.002) discard;
    if (look.y > 0.5) c.rgb = decode(c.rgb);
    fragColor = c;
}
)";

} // namespace pelorix::scene::shaders
