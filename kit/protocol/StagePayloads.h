#pragma once
// The payload records of the messages a stage sends the shell: one record per message, the same for
// the brain that writes them and the shell that reads them. Field names say what a value is; where
// the wire's key is shorter ("a" for a ball's alpha, "name" for a touch's gesture) the codec and the
// inbox map it. "want" carries a StageWant, a record of the world geometry.
#include "protocol/Kinds.h"
#include "protocol/World.h"

#include <cstdint>
#include <map>
#include <string>

namespace pelorix {

// The answer to a cursor sample: whether the pointer is on the pet, the zone under it ("none" when
// off) and the sample's number.
struct StageHit {
    bool on = false;
    std::string zone;
    std::int64_t seq = 0;
    friend bool operator==(const StageHit&, const StageHit&) = default;
};

// A ball the stage shows beside the pet, which a click may take: its centre in world points, its
// radius in points and its opacity (0 to 1).
struct StageBall {
    static constexpr double grip = 1.8;
    static constexpr double gripLeast = 12;

    bool on = false;
    double x = 0;
    double y = 0;
    double r = 0;
    double alpha = 0;
    bool take = false;

    // The grip radius around the ball: generous for small balls.
    double reach() const;
    // Whether a click at the point takes the ball: only a shown, takeable, mostly opaque ball.
    bool takes(double px, double py) const;
    // The square around the ball's grip.
    WorldRect frame() const;
    friend bool operator==(const StageBall&, const StageBall&) = default;
};

struct StageGesture {
    std::string name;
    friend bool operator==(const StageGesture&, const StageGesture&) = default;
};

// A gesture the second pet felt, and where.
struct StageTouch {
    std::string gesture;
    std::string zone;
    friend bool operator==(const StageTouch&, const StageTouch&) = default;
};

struct StageMotion {
    std::string name;
    friend bool operator==(const StageMotion&, const StageMotion&) = default;
};

struct StageSound {
    std::string name;
    friend bool operator==(const StageSound&, const StageSound&) = default;
};

// A voiced line: the clip's id and the sound played with it ("none" for none).
struct StageVoice {
    std::string id;
    std::string sound;
    friend bool operator==(const StageVoice&, const StageVoice&) = default;
};

// Named numbers the shell keeps for the stage between sessions.
struct StageKeep {
    std::map<std::string, double> numbers;
    friend bool operator==(const StageKeep&, const StageKeep&) = default;
};

struct StageActivity {
    NeedActivity kind = NeedActivity::toilet;
    ActivityPhase phase = ActivityPhase::started;
    friend bool operator==(const StageActivity&, const StageActivity&) = default;
};

struct StageGame {
    SoloGame name = SoloGame::fetch;
    ActivityPhase phase = ActivityPhase::started;
    std::int64_t score = 0;
    friend bool operator==(const StageGame&, const StageGame&) = default;
};

struct StageSpeak {
    PetLine line = PetLine::busy;
    friend bool operator==(const StageSpeak&, const StageSpeak&) = default;
};

struct StageError {
    std::string where;
    std::string message;
    friend bool operator==(const StageError&, const StageError&) = default;
};

} // namespace pelorix
