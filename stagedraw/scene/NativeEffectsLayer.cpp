/*
 * Each frame take() feeds the description to the simulations, which it creates on first use, and
 * adjusts the scene's key light from the resulting weather. drawOverlays() then reads that state
 * and draws in two passes inside the renderer's callback: parcel, particles and flame first,
 * giggle words and bubble after them. Both passes share one set of GL names, tied to the renderer
 * it was made for and dropped when another renderer appears. attach() must come before take() for
 * the light to be affected, and until the first take() both burn() and drawOverlays() have no
 * effect.
 */
#include "scene/NativeEffectsLayer.h"

#include "effects/FlamePoints.h"
#include "effects/ParticleKind.h"
#include "gl/GlRenderer.h"
#include "scene/EffectsProgram.h"
#include "scene/EffectsShaders.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace pelorix::scene {

namespace {

// 2048 instances of 32 bytes fill one buffer; the flame's 420 points of 48 bytes fill one of its.
constexpr GLsizeiptr instanceBytes = Brain::EffectsBatch::cap * Brain::EffectsBatch::instanceFloats * 4;
// This is the fixed size of each flame buffer: 420 points of 48 bytes make 20160 bytes.
// glBufferSubData cannot grow a buffer, so a fill with more points needs a larger number here.
constexpr GLsizeiptr flameBytes = 420 * Brain::FlamePoints::floats * 4;
constexpr int ring = 3;

// Premultiplied colour over the scene; the alpha keeps the larger of the two, so a faint effect
// never lowers the pet's coverage.
void blendEffects() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    // GL_MAX ignores the blend factors, so the two alpha factors above only fill the call. An
    // effect with alpha 0.3 over a pixel with alpha 1 leaves 1, while the colour is still mixed by
    // source alpha.
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
}

} // namespace

// Holds the GL names and uniform locations for one renderer. A program that could not be made
// stays 0, and the draw code tests for that before using it, so one missing program drops its own
// effect and leaves the others.
struct NativeEffectsLayer::Gl {
    bool tried = false;
    GLuint effects = 0, flame = 0, parcel = 0, bubble = 0;
    GLint effectsMvp = -1, effectsGroups = -1;
    GLint flameMvp = -1, flameMouth = -1, flameDrift = -1, flameWay = -1, flameLook = -1, flameMore = -1;
    GLint parcelMvp = -1, parcelColor = -1, parcelMore = -1;
    GLint bubbleMvp = -1, bubbleRect = -1, bubblePlace = -1, bubbleLook = -1, bubblePicture = -1;

    GLuint instanceArray = 0, flameArray = 0, parcelArray = 0, quadArray = 0, quadCorners = 0;
    std::vector<GLuint> instanceBuffers, flameBuffers;
    int instanceIndex = 0, flameIndex = 0;
    GLuint corners = 0;
    std::vector<Brain::Parcel::Mesh> cornersOf;

    struct Texture {
        std::weak_ptr<const draw::Image> image;
        GLuint name = 0;
    };
    std::map<const draw::Image*, Texture> textures;

    ~Gl() = default; // names belong to the renderer's context; they go with it

    // The flag is set before any work, so a failed program is not built again every frame. A retry
    // happens only with a new Gl, which drawOverlays() makes when the renderer changes.
    void make() {
        if (tried) return;
        tried = true;
        effects = effectsProgram(shaders::effectsVertex, shaders::effectsFragment);
        flame = effectsProgram(shaders::flameVertex, shaders::flameFragment);
        parcel = effectsProgram(shaders::parcelVertex, shaders::parcelFragment);
        bubble = effectsProgram(shaders::bubbleVertex, shaders::bubbleFragment);
        if (effects) {
            effectsMvp = glGetUniformLocation(effects, "mvp");
            effectsGroups = glGetUniformLocation(effects, "groups");
        }
        if (flame) {
            flameMvp = glGetUniformLocation(flame, "mvp");
            flameMouth = glGetUniformLocation(flame, "mouth");
            flameDrift = glGetUniformLocation(flame, "drift");
            flameWay = glGetUniformLocation(flame, "way");
            flameLook = glGetUniformLocation(flame, "look");
            flameMore = glGetUniformLocation(flame, "more");
        }
        if (parcel) {
            parcelMvp = glGetUniformLocation(parcel, "mvp");
            parcelColor = glGetUniformLocation(parcel, "color");
            parcelMore = glGetUniformLocation(parcel, "more");
        }
        if (bubble) {
            bubbleMvp = glGetUniformLocation(bubble, "mvp");
            bubbleRect = glGetUniformLocation(bubble, "rect");
            bubblePlace = glGetUniformLocation(bubble, "place");
            bubbleLook = glGetUniformLocation(bubble, "look");
            bubblePicture = glGetUniformLocation(bubble, "picture");
        }
        GLuint arrays[3];
        glGenVertexArrays(3, arrays);
        instanceArray = arrays[0];
        flameArray = arrays[1];
        parcelArray = arrays[2];
        // The quad's corners run from 0 to 1 in strip order, so four vertices draw one rectangle.
        // Words and the bubble reuse it and differ only in their uniforms.
        quadArray = gl::GlRenderer::pointsArray({0, 0, 1, 0, 0, 1, 1, 1}, quadCorners);
    }

    // The next buffer of a ring of three made once; a buffer is written only every third frame, while
    // the GPU may still read the two before.
    static GLuint next(std::vector<GLuint>& buffers, int& index, GLsizeiptr bytes) {
        if (buffers.empty()) {
            buffers.resize(ring);
            glGenBuffers(ring, buffers.data());
            for (GLuint b : buffers) {
                glBindBuffer(GL_ARRAY_BUFFER, b);
                glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            }
        }
        // The index moves before it is used, so the first call returns buffer 1, then 2, then 0.
        // Call this once per frame for each ring; a second call would shorten the time before a
        // buffer is written again.
        index = (index + 1) % int(buffers.size());
        return buffers[std::size_t(index)];
    }

    // Returns the texture for a picture, left bound on the active unit, or 0 when there is nothing
    // to draw. Uploads are matched by the image's address, so changing pixels in place would not
    // reach the GPU; a new picture needs a new image object.
    GLuint texture(const std::shared_ptr<const draw::Image>& image) {
        // Expired entries go before the lookup. The map is keyed by raw address, and a new image
        // may get the address of a freed one; a stale entry would then show the old picture.
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.image.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        if (!image || !image->valid()) return 0;
        if (const auto it = textures.find(image.get()); it != textures.end()) {
            glBindTexture(GL_TEXTURE_2D, it->second.name);
            return it->second.name;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // There is one mipmap level, and the default minifying filter expects a full chain.
        // Without a filter such as GL_LINEAR the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        textures[image.get()] = {image, name};
        return name;
    }
};

// The span does not own the pool sizes, and they are first passed on in take(), so the array
// behind it must outlive this constructor call. An empty random source is replaced by the
// system's.
NativeEffectsLayer::NativeEffectsLayer(std::unique_ptr<draw::Canvas> canvas, Brain::Random random,
                                       std::span<const Brain::ParticleKind::PoolSize> pools)
    : canvas_(std::move(canvas)), random_(random ? std::move(random) : Brain::system), pools_(pools) {}

// Defined here because Gl is only declared in the header, and destroying its unique_ptr needs the
// complete type.
NativeEffectsLayer::~NativeEffectsLayer() = default;

// Looks only at direct children and stops at the first one named "key", even if it has no
// directional light; key_ then stays null and the weather leaves the lighting alone. The colour
// and intensity read here are the baseline for later frames, so call it while the light still has
// its own values. The node is held by raw pointer and must stay alive while this layer takes
// frames.
void NativeEffectsLayer::attach(draw::Node& scene) {
    key_ = nullptr;
    for (const auto& child : scene.children())
        if (child->name == "key") {
            if (child->light && child->light->kind == draw::Light::Kind::directional) {
                key_ = child.get();
                keyColor_ = child->light->color;
                keyIntensity_ = child->light->intensity;
            }
            break;
        }
}

void NativeEffectsLayer::take(const FrameDescription& frame, native::Size size) {
    width_ = size.width;
    height_ = size.height;
    if (!effects_) {
        // The height is read only when the simulations are created; later frames do not rebuild
        // them. A zero, negative or non-finite height becomes 160.
        const double h = frame.place.height > 0 && std::isfinite(frame.place.height) ? frame.place.height : 160;
        effects_ = std::make_unique<Brain::StageEffects>(h, pools_, random_);
    }
    if (reduceMotion_ != effects_->reduceMotion()) effects_->setReduceMotion(reduceMotion_);
    // Language and reduced motion are handed over before the frame, so a changed setting already
    // applies to this one.
    effects_->giggles.lang = language_;
    effects_->take(frame, width_, height_);

    // A sunny scene warms and lifts the key light; otherwise it gets back what it had.
    if (key_ && key_->light) {
        const Brain::WeatherParticles& w = effects_->weather;
        if (w.keyWarm == 0 && w.keyLift == 1) {
            key_->light->color = keyColor_;
            key_->light->intensity = keyIntensity_;
        } else {
            const Vec3d warm = w.keyColor();
            key_->light->color = {float(warm.x), float(warm.y), float(warm.z)};
            // The lift multiplies the saved intensity, not the current one, so it does not build
            // up over frames. A saved 2 with a lift of 1.25 gives 2.5 on each sunny frame, and
            // exactly 2 again once the weather is neutral.
            key_->light->intensity = float(keyIntensity_ * w.keyLift);
        }
    }
}

void NativeEffectsLayer::burn(double dt, bool burning, std::optional<Vec3d> body) {
    if (effects_) effects_->burn(dt, burning, body);
}

void NativeEffectsLayer::drawOverlays(gl::GlRenderer& renderer, native::PixelPoint, native::PixelSize) {
    // The counts describe one frame and start from zero, but the upload count runs on across
    // frames. The negated width test below also rejects NaN, which protects the division by
    // width_.
    drawn_ = {0, 0, 0, 0, 0, false, drawn_.parcelUploads};
    if (!effects_ || !(width_ > 0) || renderer.width() < 1) return;
    // GL names mean nothing in another renderer's context, so the whole set is dropped and made
    // again inside the callback.
    if (context_ != &renderer) {
        gl_.reset();
        context_ = &renderer;
    }
    if (!gl_) gl_ = std::make_unique<Gl>();
    // Picture pixels per stage unit: a renderer 800 pixels wide showing a stage 400 wide gives 2.
    // Words and the bubble are rasterised at this scale.
    const double scale = double(renderer.width()) / width_;
    renderer.drawOver([&](const Mat4f& mvp) {
        gl_->make();
        drawScenePart(mvp);
        drawOverlayPart(mvp, scale);
        return drawn_.instances > 0 || drawn_.flamePoints > 0 || drawn_.parcelMeshes > 0 || drawn_.words > 0 ||
               drawn_.bubble;
    });
}

void NativeEffectsLayer::drawScenePart(const Mat4f& mvp) {
    Gl& g = *gl_;
    const Brain::StageEffects& e = *effects_;
    blendEffects();
    glDisable(GL_CULL_FACE);

    // The parcel: flat triangles at a fixed opacity, back faces culled, over the scene.
    if (!e.parcel.empty() && g.parcel) {
        glUseProgram(g.parcel);
        glBindVertexArray(g.parcelArray);
        // The corners are uploaded only when the meshes differ from the last uploaded copy. The
        // vertex array bound above records the buffer and layout, so an unchanged parcel needs
        // only that binding to draw.
        if (!g.corners || g.cornersOf != e.parcel) {
            std::vector<float> corners;
            for (const Brain::Parcel::Mesh& mesh : e.parcel)
                for (const Vec3d& c : mesh.corners) corners.insert(corners.end(), {float(c.x), float(c.y), float(c.z)});
            if (!g.corners) glGenBuffers(1, &g.corners);
            glBindBuffer(GL_ARRAY_BUFFER, g.corners);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * 4), corners.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            g.cornersOf = e.parcel;
            ++drawn_.parcelUploads;
        }
        glUniformMatrix4fv(g.parcelMvp, 1, GL_FALSE, &mvp.columns[0].x);
        glUniform4f(g.parcelMore, 0, 0, 0, 0);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        // All meshes lie in one buffer in list order, so each starts where the last one ended:
        // with 36 and then 12 corners, the draws start at 0 and 36. The colour is unpacked from
        // 0xRRGGBB, so 0xFF8000 becomes about 1, 0.5, 0.
        GLint first = 0;
        for (const Brain::Parcel::Mesh& mesh : e.parcel) {
            glUniform4f(g.parcelColor, float((mesh.color >> 16) & 0xFF) / 255.0f,
                        float((mesh.color >> 8) & 0xFF) / 255.0f, float(mesh.color & 0xFF) / 255.0f, 0.45f);
            const auto n = GLsizei(mesh.corners.size());
            glDrawArrays(GL_TRIANGLES, first, n);
            first += n;
        }
        // Culling is switched off again because the quads that follow are meant to draw whichever
        // way their corners wind.
        glDisable(GL_CULL_FACE);
        drawn_.parcelMeshes = int(e.parcel.size());
    }

    // The instances: rings and smoke against the pet's depth, then weather and bursts over it.
    batch_.build(&e, false);
    const int n = batch_.count();
    if (n > 0 && g.effects) {
        const GLuint buffer = Gl::next(g.instanceBuffers, g.instanceIndex, instanceBytes);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(batch_.instances.size() * 4), batch_.instances.data());
        glUseProgram(g.effects);
        glUniformMatrix4fv(g.effectsMvp, 1, GL_FALSE, &mvp.columns[0].x);
        glUniform4fv(g.effectsGroups, GLsizei(batch_.groups.size() / 4), batch_.groups.data());
        glBindVertexArray(g.instanceArray);
        // Points both attributes at a chosen first instance, since OpenGL ES 3.0 has no base
        // instance for a draw. With 10 tested instances the second draw starts at byte 320, and
        // its second attribute at 336. It reads the buffer bound to GL_ARRAY_BUFFER at that
        // moment, so the ring's buffer must still be bound. A divisor of 1 gives all four corners
        // of a quad the same values.
        const auto point = [&](int from) {
            const auto offset = std::size_t(from) * Brain::EffectsBatch::instanceFloats * 4;
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(offset));
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(offset + 16));
            glVertexAttribDivisor(0, 1);
            glVertexAttribDivisor(1, 1);
        };
        // The batch holds its depth-tested instances first, so one buffer serves two draws split
        // at this count. With 50 instances and 10 tested, 10 are drawn against the depth and 40
        // without it.
        if (batch_.tested > 0) {
            point(0);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch_.tested);
            glDisable(GL_DEPTH_TEST);
        }
        if (n > batch_.tested) {
            point(batch_.tested);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n - batch_.tested);
        }
        drawn_.instances = n;
        drawn_.tested = batch_.tested;
    }

    // The breath of fire, last, over everything.
    if (e.flame && e.flame->visible && g.flame) {
        const Brain::Flame& f = *e.flame;
        Brain::FlamePoints::fill(f, flamePoints_);
        const int points = int(flamePoints_.size()) / Brain::FlamePoints::floats;
        if (points > 0) {
            const GLuint buffer = Gl::next(g.flameBuffers, g.flameIndex, flameBytes);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(flamePoints_.size() * 4), flamePoints_.data());
            glUseProgram(g.flame);
            glBindVertexArray(g.flameArray);
            // Each point is three groups of four floats at bytes 0, 16 and 32. The pointers are
            // set again each time because the ring hands out a different buffer than last time.
            for (GLuint a = 0; a < 3; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<const void*>(std::size_t(a) * 16));
                glVertexAttribDivisor(a, 1);
            }
            glUniformMatrix4fv(g.flameMvp, 1, GL_FALSE, &mvp.columns[0].x);
            glUniform4f(g.flameMouth, float(f.mouth.x), float(f.mouth.y), float(f.mouth.z), float(f.petHeight));
            glUniform4f(g.flameDrift, float(f.drift.x), float(f.drift.y), float(f.drift.z), float(f.time));
            glUniform4f(g.flameWay, float(f.way.x), float(f.way.y), float(f.way.z), float(f.grain()));
            glUniform4f(g.flameLook, 0.45f, float(f.breath.heat), float(f.glowStrength), float(f.breath.smoke));
            glUniform4f(g.flameMore, 0, 0, 0, 0);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, points);
            drawn_.flamePoints = points;
        }
    }
    glBindVertexArray(0);
}

// Draws the words and then the bubble with depth testing off, so the bubble covers any word it
// overlaps. When the bubble is not shown, its cached state is dropped through forget().
void NativeEffectsLayer::drawOverlayPart(const Mat4f& mvp, double scale) {
    Gl& g = *gl_;
    Brain::StageEffects& e = *effects_;
    const bool bubbleShown = e.bubble && e.bubbleMotion.opacity > 0;
    if (!bubbleShown && e.giggles.live.empty()) {
        bubble.forget();
        return;
    }
    if (!g.bubble || !canvas_) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // This replaces the maximum rule of the scene part with ordinary premultiplied blending for
    // alpha too: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glUseProgram(g.bubble);
    glBindVertexArray(g.quadArray);
    glUniformMatrix4fv(g.bubbleMvp, 1, GL_FALSE, &mvp.columns[0].x);
    glUniform1i(g.bubblePicture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Draws one picture and reports whether it did; a missing or invalid picture is neither drawn
    // nor counted. Texture unit 0 must already be active, because texture() binds to the active
    // unit and the sampler reads unit 0.
    const auto quad = [&](const std::shared_ptr<const draw::Image>& picture, std::array<float, 4> rect,
                          std::array<float, 4> place, double opacity) {
        if (!g.texture(picture)) return false;
        glUniform4fv(g.bubbleRect, 1, rect.data());
        glUniform4fv(g.bubblePlace, 1, place.data());
        glUniform4f(g.bubbleLook, float(opacity), 0, 0, 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return true;
    };

    for (const Brain::Giggles::Word& w : e.giggles.live) {
        if (!(w.opacity > 0)) continue;
        const auto word = giggleText.texture(w.text, scale, *canvas_);
        if (!word) continue;
        const auto hw = float(word->width / 2), hh = float(word->height / 2);
        if (quad(word->picture, {-hw, -hh, hw, hh}, {float(w.x), float(w.y), 0, float(w.scale)}, w.opacity))
            ++drawn_.words;
    }

    if (!bubbleShown) {
        bubble.forget();
        glBindVertexArray(0);
        return;
    }
    const std::optional<Brain::BubbleSpot::Spot> spot = bubble.layout(*e.bubble, width_, scale, *canvas_);
    // Layout can yield no spot, and the picture and its look are checked as well before being
    // read; otherwise the bubble is left out of this frame.
    if (spot && bubble.picture && bubble.look) {
        const double s = bubble.look->scale;
        // The picture's pixels are divided by its own scale to get stage units. The rectangle is
        // measured from the centre of the box, with the picture's top left corner one margin
        // outside it. For a box of 100 by 40, a margin of 8 and a picture of 116 by 60 units, it
        // runs from -58 to 58 across and from -32 to 28 upwards.
        const double tw = bubble.picture->width / s, th = bubble.picture->height / s;
        const double L = bubble.box.width / 2 + Brain::NativeBubble::margin, J = bubble.box.height / 2 + Brain::NativeBubble::margin;
        const auto [turn, size] = e.bubbleMotion.turnAndScale();
        // The spot is measured from the top, but the quad's y runs upwards, so y is flipped:
        // height 300, spot 40 and box height 60 give 230. The turn changes sign for the same
        // reason and goes from degrees to radians.
        drawn_.bubble = quad(bubble.picture, {float(-L), float(J - th), float(tw - L), float(J)},
                             {float(spot->left + bubble.box.width / 2),
                              float(height_ - (spot->y + bubble.box.height / 2)),
                              float(-turn * std::numbers::pi / 180), float(size)},
                             e.bubbleMotion.opacity);
    }
    glBindVertexArray(0);
}

} // namespace pelorix::scene
