#pragma once
// What the running features show one another, gathered by the stage from its parts each time a part
// asks: a part reads it once per step and never reaches into another part.
#include <optional>

namespace pelorix::Brain {

namespace Gestures {
struct Table;
}

struct StageFacts {
    // The pet is out of sight inside a prop.
    bool petHidden = false;
    // How far the pet is lifted, and the height of the prop it stands at, in pet heights.
    std::optional<double> lift;
    std::optional<double> propHeight;
    // The side of a ladder from the pet.
    std::optional<double> ladderToward;
    // The partner side of a two-pet visit is busy: a scene, the walk home after it, a flying ball or
    // the partner pet acting.
    bool partnerBusy = false;
    // The side the partner pet stands on beside ours.
    double partnerSide = 1;
    // Everyday life's gesture recognizer, which the partner pet's is made like: the gestures file's
    // own table, the table scaled to the pet, the pet's height and the shell's clock now.
    struct Recognizer {
        const Gestures::Table* file = nullptr;
        const Gestures::Table* scaled = nullptr;
        double height = 140;
        double shellNow = 0;
    };
    Recognizer recognizer;
};

} // namespace pelorix::Brain
