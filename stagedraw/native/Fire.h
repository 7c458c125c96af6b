#pragma once
// The pet's fire: whether it has a flame at all (wings, fire windows in its clips or a hunt), the
// clips' fire windows, the flame's power, the mouth it comes out of (the mouth zone and the lips),
// whether it breathes fire now and at what, and the mouth the fire opens. Read at load; each frame
// it decides the breath and, when the effects are fed, where the flame and the sleeping pet's smoke
// come out.
#include "character/Slots.h"
#include "character/Zones.h"
#include "core/FrameDescription.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "model/GLTFModel.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Procedural.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::native {

class Fire {
  public:
    struct MouthZone {
        draw::Node* node = nullptr;
        Vec3f at;
    };
    struct Lips {
        draw::Node* upper = nullptr;
        Vec3f upperAt;
        draw::Node* lower = nullptr;
        Vec3f lowerAt;
    };

    // No flame, no mouth, not breathing.
    void clear();
    // The character's fire, for a body with wings or not; the mouth from the zones and the jaw.
    void read(const Brain::Slots::Character* character, bool winged, const std::optional<Brain::Zones::File>& zones,
              const CharacterSlots& slots, const GLTFModel& model, const NativeScene& built);
    // Whether the pet breathes fire now, and the fire's hold on the mouth.
    void breathe(double dt, const ClipPlayer& player, bool winged);
    // The target the field asks to burn (the shown prey's hips) and the flame's power; none without a field.
    void aim(const FrameDescription::Prop* field, std::optional<Vec3f> preyHips);
    // Adds to the effects' frame where the flame comes out and, while the pet sleeps, its smoke; window
    // points of a window `height` points high.
    void puff(FrameDescription& effects, const NativeScene& built, std::size_t head, std::size_t hips, double sleeping,
              double clock, bool snap, double height) const;

    double mouthOpen() const { return fireMouth_.open; }
    bool hasFlame() const { return hasFlame_; }
    bool breathing() const { return breathingFire_; }
    const std::optional<MouthZone>& mouthZone() const { return mouthZone_; }
    const std::optional<Lips>& lips() const { return lips_; }

  private:
    std::map<std::string, std::vector<Brain::Slots::FireWindow>> fireWindows_;
    bool hasFlame_ = false;
    double flamePower_ = 1;
    std::optional<MouthZone> mouthZone_;
    std::optional<Lips> lips_;
    Procedural::Mouth fireMouth_;
    bool breathingFire_ = false;
    std::optional<Vec3f> aimAt_;
};

} // namespace pelorix::native
