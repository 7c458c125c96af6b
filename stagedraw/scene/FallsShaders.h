/*
 * Draws the water in two passes of different make: a ribbon mesh whose pattern is computed from
 * noise, and quads for the spray that grow and fade with age. The fragment texts call decode
 * without defining it, so they need the shared colour helpers and a version line put before them.
 * The linear flag is c.y for the sheet and look.w for the spray. Within the sheet, hash wraps its
 * second coordinate at 64, which keeps it small however far the water has run.
 */
#pragma once
// The waterfall's shader sources (GLSL ES 3.00): the sheet of falling water drawn over the stream
// ribbon, and its spray as instanced quads. Both give premultiplied colours in sRGB-encoded values.

namespace pelorix::scene::shaders {

// uv goes on unchanged: u runs along the stream and v across it, signed, with 0 in the middle. The
// fragment stage shows water between tail and head, each with a soft edge 0.06 long. Scaling both
// by 1.06 lets the ends close fully: head 0 shows nothing at u 0, head 1 fills u 1, and tail 1
// clears it again.
inline constexpr const char* streamVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uvIn;
uniform mat4 mvp;
uniform vec4 offset;
out vec2 uv;
void main() {
    gl_Position = mvp * vec4(position + offset.xyz, 1.0);
    uv = uvIn;
}
)";

// a: fall, run, head, tail; b: cut, fade, ledge, seed; c: layer, linear.
inline constexpr const char* streamFragment = R"(
uniform vec4 a;
uniform vec4 b;
uniform vec4 c;
in vec2 uv;
out vec4 fragColor;
float hash(vec2 p) {
    p.y = p.y - 64.0 * floor(p.y / 64.0);
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), w.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), w.x), w.y);
}
void main() {
    float uFall = a.x, uRun = a.y, uHead = a.z, uTail = a.w;
    float uCut = b.x, uFade = b.y, uLedge = b.z, uSeed = b.w, uLayer = c.x;
    float u = uv.x, x = uv.y * 1.30;
    float flow = clamp((uHead * 1.06 - u) / 0.06, 0.0, 1.0) * clamp((u - uTail * 1.06 + 0.06) / 0.06, 0.0, 1.0);
    if (flow <= 0.0) discard;
    bool ledge = u < uLedge;
    float fall = max(0.0, (u - uLedge) / (1.0 - uLedge));
    float along = ledge ? (u / uLedge) * 3.0 - uRun : fall * 16.0 - uFall;
    float side = x < 0.0 ? 11.0 : 23.0;
    float wob = (noise(vec2(side + uSeed, along * 0.8)) - 0.5) * (0.1 + 0.55 * fall);
    float edge = 1.0 - smoothstep(0.78 + wob, 1.0 + wob, abs(x));
    float streaks = 0.62 * noise(vec2(x * 7.0 + uSeed, along * 0.55)) +
                    0.38 * noise(vec2(x * 17.0 + uSeed * 1.7 + 3.0, along * 1.1 + 5.0));
    float gap = 0.5 * smoothstep(0.12, 1.0, fall);
    float body = smoothstep(gap - 0.1, gap + 0.1, streaks);
    float white = clamp(smoothstep(0.08, 0.7, fall) * 0.75 + smoothstep(0.6, 0.85, streaks) * 0.45, 0.0, 1.0);
    vec3 colour = mix(vec3(0.38, 0.63, 0.8), vec3(0.94, 0.97, 1.0), white);
    float d = (u - uLedge) * 16.0;
    colour = mix(colour, vec3(1.0), 0.55 * exp(-d * d));
    float alpha = ledge ? mix(0.55, 0.85, smoothstep(0.35, 0.8, streaks)) * edge
                        : mix(0.5, 0.92, white) * body * edge;
    alpha *= mix(1.0, smoothstep(0.6, 0.9, streaks) * 0.6, smoothstep(uCut - 0.015, uCut + 0.015, u));
    alpha *= mix(0.5, 1.0, uLayer) * flow * uFade;
    colour = mix(colour * vec3(0.8, 0.88, 0.95), colour, uLayer);
    if (alpha < 0.01) discard;
    vec4 result = vec4(colour * alpha, alpha);
    if (c.y > 0.5) result.rgb = decode(result.rgb);
    fragColor = result;
}
)";

// Points: place (x, y, z in points, age), kind (index, 0, 0, 0).
inline constexpr const char* sprayVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 place;
layout(location = 1) in vec4 kindIn;
uniform mat4 mvp;
uniform vec4 sizes[4];  // birth, death
uniform vec4 look;      // height, cap, fade, linear
out vec2 pc;
out float age;
flat out int kind;
void main() {
    age = place.w;
    kind = int(clamp(floor(kindIn.x + 0.5), 0.0, 3.0));
    float half_ = look.x * mix(sizes[kind].x, sizes[kind].y, sqrt(max(age, 0.0))) * 0.5;
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    gl_Position = mvp * vec4(place.xyz + vec3(corner * half_, 0.0), 1.0);
    pc = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
}
)";

inline constexpr const char* sprayFragment = R"(
uniform vec4 colors[4]; // r, g, b, strength
uniform vec4 look;
in vec2 pc;
in float age;
flat in int kind;
out vec4 fragColor;
void main() {
    if (age >= 1.0) discard;
    vec2 c = pc - 0.5;
    if (kind == 3) c.x *= 3.6;
    float r = 2.0 * length(c);
    if (r > 1.0) discard;
    float life = min(age * 8.0, 1.0) * (1.0 - age * age);
    float shape = kind == 1 ? (1.0 - r * r) * (1.0 - r * r) : 1.0 - r * r * r;
    float alpha = shape * life * colors[kind].w * look.y * look.z;
    vec4 result = vec4(colors[kind].rgb * alpha, alpha);
    if (look.w > 0.5) result.rgb = decode(result.rgb);
    fragColor = result;
}
)";

} // namespace pelorix::scene::shaders
