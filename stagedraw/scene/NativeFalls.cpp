/*
 * Builds the falls as a tree of part nodes and draws the moving water separately on top of the
 * rendered scene. update() takes a frame's numbers, advances the motion and copies opacity and
 * ring state into the nodes and materials. drawWater() then reads the same motion for the falling
 * sheet and the spray, placing both with the node's world transform. hang() gives the tree to a
 * parent, while this object keeps pointers into it, so the parent must keep the tree alive as long
 * as update() or drawWater() are called.
 */
#include "scene/NativeFalls.h"

#include "draw/Geometry.h"
#include "draw/GeometrySource.h"
#include "gl/GlRenderer.h"
#include "scene/EffectsProgram.h"
#include "scene/EffectsShaders.h"
#include "scene/FallsShaders.h"
#include "scene/NativeShapes.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace pelorix::scene {

namespace {

constexpr int sprayRing = 3;
// Room for the whole pool at 32 bytes a drop. drawWater() adds at most one entry per pool slot, so
// its upload cannot exceed this size.
constexpr GLsizeiptr sprayBytes = Brain::FallsLook::sprayPool * 8 * 4;

// Treats a missing key and a non-finite value alike, so the fallback a caller gives with value_or
// covers both.
std::optional<double> number(const FrameDescription::Numbers& n, const char* key) {
    const auto it = n.find(key);
    if (it == n.end() || !std::isfinite(it->second)) return std::nullopt;
    return it->second;
}

Vec3f linearColour(std::uint32_t rgb) {
    const auto c = Brain::FallsLook::linear(rgb);
    return {float(c[0]), float(c[1]), float(c[2])};
}

} // namespace

// Holds the GL names for one renderer. As in the effects layer, a program left at 0 makes the draw
// code skip that part alone.
struct NativeFalls::Gl {
    bool tried = false;
    GLuint stream = 0, spray = 0;
    GLint sMvp = -1, sOffset = -1, sA = -1, sB = -1, sC = -1;
    GLint pMvp = -1, pSizes = -1, pColors = -1, pLook = -1;
    GLuint ribbonArray = 0, sprayArray = 0;
    GLuint ribbon[3] = {0, 0, 0}; // positions, uv, index
    std::vector<GLuint> sprayBuffers;
    int sprayIndex = 0;

    // Uploads the ribbon passed on the first call and ignores it afterwards, so a different ribbon
    // would need a new Gl. The flag is set first, so failed programs are not built again each
    // frame.
    void make(const Brain::FallsLook::Ribbon& r) {
        if (tried) return;
        tried = true;
        stream = effectsProgram(shaders::streamVertex, shaders::streamFragment);
        spray = effectsProgram(shaders::sprayVertex, shaders::sprayFragment);
        if (stream) {
            sMvp = glGetUniformLocation(stream, "mvp");
            sOffset = glGetUniformLocation(stream, "offset");
            sA = glGetUniformLocation(stream, "a");
            sB = glGetUniformLocation(stream, "b");
            sC = glGetUniformLocation(stream, "c");
        }
        if (spray) {
            pMvp = glGetUniformLocation(spray, "mvp");
            pSizes = glGetUniformLocation(spray, "sizes");
            pColors = glGetUniformLocation(spray, "colors");
            pLook = glGetUniformLocation(spray, "look");
        }
        GLuint arrays[2];
        glGenVertexArrays(2, arrays);
        ribbonArray = arrays[0];
        sprayArray = arrays[1];
        // The ribbon never changes: made once, kept in its vertex array.
        glBindVertexArray(ribbonArray);
        glGenBuffers(3, ribbon);
        glBindBuffer(GL_ARRAY_BUFFER, ribbon[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.positions.size() * 4), r.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, ribbon[1]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.uv.size() * 4), r.uv.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        // The index buffer binding is stored in the vertex array, unlike the plain array buffer
        // binding, so it must be made while ribbonArray is bound. Indices are 16 bits wide, which
        // is why the size uses 2 bytes each and the draw asks for GL_UNSIGNED_SHORT.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbon[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(r.index.size() * 2), r.index.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }

    // Moves on before returning, so the order is 1, 2, 0. Storage is allocated once for all three
    // buffers, and later frames only overwrite its contents.
    GLuint nextSpray() {
        if (sprayBuffers.empty()) {
            sprayBuffers.resize(sprayRing);
            glGenBuffers(sprayRing, sprayBuffers.data());
            for (GLuint b : sprayBuffers) {
                glBindBuffer(GL_ARRAY_BUFFER, b);
                glBufferData(GL_ARRAY_BUFFER, sprayBytes, nullptr, GL_DYNAMIC_DRAW);
            }
        }
        sprayIndex = (sprayIndex + 1) % int(sprayBuffers.size());
        return sprayBuffers[std::size_t(sprayIndex)];
    }
};

// Each part becomes a child node, either with its own mesh or as a scaled copy of one shared ball.
// Materials pushed to the materials list fade together in update(), while ripple balls keep their
// own so that each ring can fade separately.
NativeFalls::NativeFalls(double heightIn, Brain::Random random)
    : height(heightIn), motion(random ? std::move(random) : Brain::system),
      owned_(std::make_unique<draw::Node>("falls")), ribbon_(Brain::FallsLook::stream(heightIn)) {
    node_ = owned_.get();
    const auto ball = NativeShapes::sphere(28, 18, std::numbers::pi);
    auto base = std::make_shared<draw::Material>();
    base->name = "falls";
    base->lighting = draw::Material::Lighting::lambert;
    base->blend = draw::Material::Blend::alpha;
    materials.push_back(base);
    std::map<std::tuple<std::uint32_t, bool, int>, std::shared_ptr<draw::Material>> cache;
    for (const Brain::FallsLook::Part& part : Brain::FallsLook::parts(height)) {
        auto geometry = std::make_shared<draw::Geometry>();
        if (const auto* mesh = std::get_if<Brain::FallsLook::Mesh>(&part.look)) {
            std::vector<std::uint32_t> indices(std::size_t(mesh->count()));
            // The mesh lists its vertices in drawing order, so the index just counts up: 6
            // vertices give 0 to 5.
            for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint32_t(i);
            geometry->source = std::make_shared<const draw::GeometrySource>(mesh->positions, mesh->normals,
                                                                            std::vector<float>{}, std::move(indices),
                                                                            mesh->colours);
            geometry->material = base;
        } else {
            const auto& b = std::get<Brain::FallsLook::Ball>(part.look);
            geometry->source = ball;
            const auto key = std::make_tuple(b.colour, b.glow, part.ripple.value_or(-1));
            // A ripple part skips the lookup and always gets a new material. Other balls share one
            // when colour and glow match, with -1 standing for no ripple in the key.
            auto found = part.ripple ? cache.end() : cache.find(key);
            if (found == cache.end()) {
                auto m = std::make_shared<draw::Material>();
                m->lighting = b.glow ? draw::Material::Lighting::constant : draw::Material::Lighting::lambert;
                m->diffuse = linearColour(b.colour);
                m->blend = draw::Material::Blend::alpha;
                // Assigning rather than only inserting matters for ripples: if two had equal keys,
                // a plain insert would hand back the older material and both rings would fade as
                // one.
                found = cache.insert_or_assign(key, m).first;
                if (!part.ripple) materials.push_back(m);
            }
            geometry->material = found->second;
        }
        auto child = std::make_unique<draw::Node>("part");
        child->geometry = geometry;
        child->setScale({float(part.scale[0]), float(part.scale[1]), float(part.scale[2])});
        child->setPosition({float(part.position[0]), float(part.position[1]), float(part.position[2])});
        draw::Node* added = node_->addChild(std::move(child));
        // Rings are stored in part order, and update() pairs them by index with the motion's
        // rings, so reordering the parts changes which ring drives which node.
        if (part.ripple) rings.push_back({added, geometry->material});
    }
}

NativeFalls::~NativeFalls() = default;

// The tree can be handed over once; a later call leaves it where it is and returns the same
// pointer. Moving the unique_ptr does not move the node, so node_ stays valid.
draw::Node* NativeFalls::hang(draw::Node& parent) {
    if (owned_) parent.addChild(std::move(owned_));
    return node_;
}

void NativeFalls::update(const FrameDescription::Numbers& numbers, double now,
                         std::optional<std::array<double, 2>> head, std::optional<std::array<double, 2>> hips) {
    // Time must move forward: a repeated, earlier or NaN time changes nothing, so several calls
    // with one timestamp advance the water once.
    if (!(now > lastNow)) return;
    lastNow = now;
    // "prop" wins over "fade", and with neither the falls are fully opaque. The result is clamped:
    // a prop of 1.4 gives 1, and a fade of 0.3 without a prop gives 0.3. The material's
    // transparency field receives this opacity itself, not its complement.
    double opacity = number(numbers, "prop").value_or(number(numbers, "fade").value_or(1));
    opacity = std::min(std::max(opacity, 0.0), 1.0);
    for (const auto& m : materials) m->transparency = float(opacity);
    if (head && hips) motion.follow(*head, *hips);
    // Water exists only with a finite head of at least 0. A missing or negative tail counts as 0,
    // so head 0.6 with tail -0.1 gives 0.6 and 0.
    std::optional<Brain::FallsLook::Motion::Water> water;
    if (const auto h = number(numbers, "water.head"); h && *h >= 0)
        water = Brain::FallsLook::Motion::Water{*h, std::max(0.0, number(numbers, "water.tail").value_or(0))};
    motion.update(opacity, water, number(numbers, "wet").value_or(0), number(numbers, "pet.step").value_or(0), now,
                  height);
    if (const auto s = number(numbers, "spray"); s && *s > 0) motion.spray(*s);
    // The shorter of the two lists sets the limit, so a difference in ring count never reads past
    // either end.
    for (std::size_t i = 0; i < std::min(rings.size(), motion.rings.size()); ++i) {
        const Brain::FallsLook::Motion::Ring& r = motion.rings[i];
        draw::Node& n = *rings[i].node;
        n.hidden = !r.visible;
        n.setScale({float(r.scale[0]), float(r.scale[1]), 1});
        // Only x and y follow the ring; its depth stays where the part put it.
        n.setPosition({float(r.x), float(r.y), n.position().z});
        rings[i].material->transparency = float(r.opacity);
    }
}

// Draws the sheet and then the spray in the renderer's callback. The drop count is cleared
// beforehand, so it stays 0 when no spray is drawn. The callback returns true even when neither
// was visible.
bool NativeFalls::drawWater(gl::GlRenderer& renderer) {
    if (context_ != &renderer) {
        gl_.reset();
        context_ = &renderer;
    }
    if (!gl_) gl_ = std::make_unique<Gl>();
    const Mat4f world = node_->worldTransform();
    sprayDrawn = 0;
    return renderer.drawOver([&](const Mat4f& viewProjection) {
        Gl& g = *gl_;
        g.make(ribbon_);
        // Ribbon and drops are given in the falls' own coordinates, so the node's world transform
        // is applied first and the view projection after it.
        const Mat4f mvp = viewProjection * world;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        glDisable(GL_CULL_FACE);
        // Against the scene's depth (the renderer clears it to 1): the rim stones stand in front.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const Brain::FallsLook::Motion::Sheet& s = motion.sheet;
        if (s.visible && s.fade > 0 && g.stream) {
            glUseProgram(g.stream);
            glBindVertexArray(g.ribbonArray);
            glUniformMatrix4fv(g.sMvp, 1, GL_FALSE, &mvp.columns[0].x);
            // Every layer draws the same ribbon again; only the offset, the seed and the layer
            // value differ, so extra sheets need no more vertex data.
            for (const Brain::FallsLook::Sheet& layer : Brain::FallsLook::sheets(height)) {
                glUniform4f(g.sOffset, float(layer.position[0]), float(layer.position[1]), float(layer.position[2]), 0);
                glUniform4f(g.sA, float(s.fall), float(s.run), float(s.head), float(s.tail));
                glUniform4f(g.sB, float(s.cut), float(s.fade), 0.2f, float(layer.seed));
                glUniform4f(g.sC, float(layer.layer), 0, 0, 0);
                glDrawElements(GL_TRIANGLES, GLsizei(ribbon_.index.size()), GL_UNSIGNED_SHORT, nullptr);
            }
        }
        // Packs the live drops, those with life below 1, into 8 floats each: position and life,
        // then kind and three zeros as padding. Positions are stored relative to the height, so
        // 0.5 at height 160 becomes 80.
        points_.clear();
        for (std::size_t j = 0; j < std::size_t(Brain::FallsLook::sprayPool); ++j)
            if (motion.life[j] < 1)
                points_.insert(points_.end(), {float(motion.at[3 * j] * height), float(motion.at[3 * j + 1] * height),
                                               float(motion.at[3 * j + 2] * height), motion.life[j], motion.kind[j], 0,
                                               0, 0});
        const int n = int(points_.size() / 8);
        if (n > 0 && s.fade > 0 && g.spray) {
            const GLuint buffer = g.nextSpray();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(points_.size() * 4), points_.data());
            glUseProgram(g.spray);
            glBindVertexArray(g.sprayArray);
            // Two groups of four floats at bytes 0 and 16 of each 32-byte drop, advancing once per
            // instance. They are set for every draw because the ring's buffer changes.
            for (GLuint a = 0; a < 2; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(std::size_t(a) * 16));
                glVertexAttribDivisor(a, 1);
            }
            // Uniform arrays of four-float vectors, one vector per kind, so kind k starts at 4 *
            // k: kind 2 fills entries 8 to 11. Sizes need only two of the four, and the rest are
            // zeroed; colours carry the strength in the fourth.
            float sizes[16], colors[16];
            for (std::size_t k = 0; k < 4; ++k) {
                const Brain::FallsLook::Kind& kind = Brain::FallsLook::kinds[k];
                sizes[4 * k] = float(kind.size[0]);
                sizes[4 * k + 1] = float(kind.size[1]);
                sizes[4 * k + 2] = sizes[4 * k + 3] = 0;
                colors[4 * k] = float(kind.colour[0]);
                colors[4 * k + 1] = float(kind.colour[1]);
                colors[4 * k + 2] = float(kind.colour[2]);
                colors[4 * k + 3] = float(kind.strength);
            }
            glUniformMatrix4fv(g.pMvp, 1, GL_FALSE, &mvp.columns[0].x);
            glUniform4fv(g.pSizes, 4, sizes);
            glUniform4fv(g.pColors, 4, colors);
            glUniform4f(g.pLook, float(height), 0.45f, float(s.fade), 0);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
            sprayDrawn = n;
        }
        glBindVertexArray(0);
        return true;
    });
}

} // namespace pelorix::scene
