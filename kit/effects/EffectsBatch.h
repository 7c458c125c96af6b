#pragma once
// The effect simulations of one frame as the GPU draws them: one array of instance records (one
// square quad each: a burst particle, a weather particle, a smoke puff or a ring light) and one
// array of group records (what the instances of one pool share). Rebuilt every frame into the same
// storage, so a steady frame allocates nothing.
//
// Instance, 8 floats: centre x, y, z (scene points, y up), side (points); alpha (opacity included),
// seed, group index, phase.
// Group, 16 floats: colour r, g, b, 1; rim r, g, b, 1 (sRGB 0 … 1); shape, mode, rainbow, vary;
// time, linear flag, 0, 0.
#include <cstdint>
#include <vector>

namespace pelorix::Brain {

class StageEffects;

struct EffectsBatch {
    static constexpr int instanceFloats = 8;
    static constexpr int groupFloats = 16;
    // The most instances of a frame: they exactly fill one 65,536-byte instance buffer.
    static constexpr int cap = 2048;
    // Drawing modes of a group.
    enum Mode { reactions = 0, weather = 1, ring = 2, smoke = 3 };

    std::vector<float> instances;
    std::vector<float> groups;
    // Leading instances drawn against the scene's depth (rings and smoke); the rest lie over it.
    int tested = 0;

    int count() const { return int(instances.size()) / instanceFloats; }
    int groupCount() const { return int(groups.size()) / groupFloats; }

    // Fills the batch from the effects (none: an empty batch); linear: the colour target stores
    // linear light.
    void build(const StageEffects* effects, bool linear);

    // Appends one group record.
    void group(std::uint32_t color, std::uint32_t rim, int shape, int mode, double rainbow, double vary,
               double time, bool linear);
};

} // namespace pelorix::Brain
