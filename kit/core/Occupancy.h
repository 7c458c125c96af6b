#pragma once
// What occupies the pet: one value instead of a question per feature. Everyday life answers only a
// free pet, and each feature that takes the pet (a chore or a nap, a ladder climb, a game, a two-pet
// scene) holds it here for as long as it runs; being carried by the user is one of them too.
namespace pelorix::Brain {

enum class Occupant { free, carried, chore, nap, ladder, game, scene };

struct Occupancy {
    Occupant by = Occupant::free;

    bool free() const { return by == Occupant::free; }
    bool carried() const { return by == Occupant::carried; }
    // A sleeping pet's nap is a chore run: while one runs, the pet is neither lifted nor answers gestures.
    bool chore() const { return by == Occupant::chore || by == Occupant::nap; }
    bool nap() const { return by == Occupant::nap; }
    bool ladder() const { return by == Occupant::ladder; }
    bool game() const { return by == Occupant::game; }
    bool scene() const { return by == Occupant::scene; }

    friend bool operator==(const Occupancy&, const Occupancy&) = default;
};

} // namespace pelorix::Brain
