#pragma once
// The small burst particles of the native stage (hearts, crumbs, confetti, sparks...): one fixed
// pool per kind, kept as a structure of arrays of 32-bit floats that the drawing side reads in place.
// Positions are in the effects space: points of the pet window, x from the left, y upward from the
// bottom. Arithmetic is done in double precision and stored rounded to 32 bits.
#include "effects/ParticleKind.h"
#include "model/Math.h"
#include "protocol/Brain.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain {

class Particles {
  public:
    // One kind's fixed pool. Slots 0 … live − 1 are alive; a live slot with age ≤ 0 is not yet born.
    struct Pool {
        std::string name;
        ParticleKind kind;
        int size = 0;
        int live = 0;
        std::vector<float> x, y;   // position, points
        std::vector<float> alpha;  // 0 … 1, before effectsAlphaCap
        std::vector<float> seed;   // per-particle number 0 … 1
        std::vector<float> phase;  // age ÷ life
        std::vector<float> vx, vy; // velocity, points per second; orbit kinds: the orbit's centre
        std::vector<float> age;    // seconds since birth, negative while the birth is delayed

        Pool(std::string nameIn, ParticleKind kindIn, int sizeIn);
        double spriteSize(double petHeight) const { return kind.size * petHeight / 224; }
    };

    // A box of the effects space.
    struct Sky {
        double left = 0, right = 0, top = 0, bottom = 0;
        friend bool operator==(const Sky&, const Sky&) = default;
    };
    // The box covering every born particle (reach()).
    struct Box {
        double left = 0, right = 0, bottom = 0, top = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // kinds: (name, count) pairs; a name outside the catalogue or a count below 1 is skipped.
    Particles(std::span<const ParticleKind::PoolSize> kinds, double petHeight, Brain::Random random);
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    const Pool* pool(std::string_view name) const;
    Pool* pool(std::string_view name);

    // Emits count particles of the named kind at a point; unknown names are ignored uncounted.
    void burst(std::string_view name, int count, Vec2d at);
    void update(double dt);
    void shift(double dx, double dy);
    // Moves the centres of live orbiting particles; whether any pool moved.
    bool follow(Vec2d point);
    // Ends the kind's live particles within `seconds`.
    void fade(std::string_view name, double seconds);
    void clear();
    void resize(double petHeight) { height = petHeight; }

    bool active() const;
    int live() const;
    std::optional<Box> reach() const;
    // The drawn size of a slot, points.
    double side(const Pool& pool, int i) const;

    std::vector<Pool> pools;
    double height = 0;
    double time = 0;
    std::int64_t bursts = 0;
    Brain::Random random;
    std::function<std::optional<Sky>()> sky;

  private:
    double draw() { return random(); }
    int takeSlot(Pool& pool, int i);
    void skyBirths(Pool& pool, int n, Vec2d at);
};

} // namespace pelorix::Brain
