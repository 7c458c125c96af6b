#pragma once
// What occupies the pet: everyday life answers only a free pet, and each feature that takes the pet
// (a chore or a nap, a ladder climb, a game, a two-pet scene) holds it here for as long as it runs;
// being carried by the user is one of them too. Each is a fact of its own: a pet lifted during a scene
// is still in the scene when it is put down, and a feature that ends lets go of its own fact only.
namespace pelorix::Brain {

enum class Occupant { free, carried, chore, nap, ladder, game, scene };

struct Occupancy {
    unsigned facts = 0;

    static constexpr unsigned bit(Occupant by) {
        return by == Occupant::free ? 0u : 1u << static_cast<unsigned>(by);
    }
    bool has(Occupant by) const { return (facts & bit(by)) != 0; }
    // Taking Occupant::free lets go of everything.
    void take(Occupant by) { facts = by == Occupant::free ? 0u : facts | bit(by); }
    void release(Occupant by) { facts &= ~bit(by); }

    bool free() const { return facts == 0; }
    bool carried() const { return has(Occupant::carried); }
    // A sleeping pet's nap is a chore run: while one runs, the pet is neither lifted nor answers gestures.
    bool chore() const { return has(Occupant::chore) || has(Occupant::nap); }
    bool nap() const { return has(Occupant::nap); }
    bool ladder() const { return has(Occupant::ladder); }
    bool game() const { return has(Occupant::game); }
    bool scene() const { return has(Occupant::scene); }

    friend bool operator==(const Occupancy&, const Occupancy&) = default;
};

} // namespace pelorix::Brain
