#pragma once
// The effects of the native stage drawn over the pet: it owns the effect simulations, feeds them one
// frame description per frame and draws them into the renderer's frame after the scene: the carried
// parcel, every burst particle, weather particle, smoke puff and ring light as instanced quads (the
// rings and smoke against the scene's depth, the rest over it), the breath of fire, then the giggle
// words and the speech bubble as textured quads. Pictures (bubble, words) come from the canvas it is
// given. GL objects are made on first use in the renderer's context and reused frame to frame.
#include "draw/Painter.h"
#include "effects/EffectsBatch.h"
#include "effects/NativeBubble.h"
#include "effects/StageEffects.h"
#include "protocol/Brain.h"
#include "scene/EffectsLayer.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pelorix::scene {

class NativeEffectsLayer final : public native::EffectsLayer {
  public:
    // random: the simulations' source (the system's by default); pools: the burst particles' pool
    // sizes (the catalogue's by default).
    explicit NativeEffectsLayer(std::unique_ptr<draw::Canvas> canvas, Brain::Random random = {},
                                std::span<const Brain::ParticleKind::PoolSize> pools = Brain::ParticleKind::catalogPools());
    ~NativeEffectsLayer() override;
    NativeEffectsLayer(const NativeEffectsLayer&) = delete;
    NativeEffectsLayer& operator=(const NativeEffectsLayer&) = delete;

    void attach(draw::Node& scene) override;
    void setLanguage(const std::string& language) override { language_ = language; }
    void take(const FrameDescription& frame, native::Size size) override;
    bool active() const override { return effects_ && effects_->active(); }
    bool moving() const override { return effects_ && effects_->moving(); }
    void burn(double dt, bool burning, std::optional<Vec3d> body) override;
    void drawOverlays(gl::GlRenderer& renderer, native::PixelPoint origin, native::PixelSize size) override;

    // The desktop's settings, kept up to date by the owner.
    void setReduceMotion(bool on) { reduceMotion_ = on; }
    void setDark(bool dark) {
        bubble.systemDark = dark;
        giggleText.systemDark = dark;
    }

    Brain::StageEffects* effects() { return effects_.get(); }
    const Brain::StageEffects* effects() const { return effects_.get(); }
    double width() const { return width_; }
    double height() const { return height_; }

    Brain::NativeBubble bubble;
    Brain::NativeGiggleText giggleText;

    // What the last drawn frame held, for tests and benchmarks.
    struct Drawn {
        int instances = 0, tested = 0, flamePoints = 0, parcelMeshes = 0, words = 0;
        bool bubble = false;
        int parcelUploads = 0; // corner buffers made so far
    };
    const Drawn& drawn() const { return drawn_; }

  private:
    struct Gl;
    void drawScenePart(const Mat4f& mvp);
    void drawOverlayPart(const Mat4f& mvp, double scale);

    std::unique_ptr<draw::Canvas> canvas_;
    Brain::Random random_;
    std::span<const Brain::ParticleKind::PoolSize> pools_;
    std::unique_ptr<Brain::StageEffects> effects_;
    std::string language_ = "en";
    bool reduceMotion_ = false;
    double width_ = 0, height_ = 0;
    Brain::EffectsBatch batch_;
    std::vector<float> flamePoints_;
    Drawn drawn_;
    std::unique_ptr<Gl> gl_;
    const void* context_ = nullptr; // the renderer the GL objects were made for
    // The scene's key light and how it was before the weather touched it.
    draw::Node* key_ = nullptr;
    Vec3f keyColor_{1, 1, 1};
    float keyIntensity_ = 0;
};

} // namespace pelorix::scene
