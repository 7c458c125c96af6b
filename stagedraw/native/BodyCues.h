#pragma once
// What a frame description asks of the pet's body beyond its clips: how a chore prop turns, lays,
// moves and scales it, how far it lies, sprawls or edges, the ladder's turn and tip and the alarm
// clock's share, the floor it rests on, whether it is carried or flies, and whether it is shown.
// A value read once per frame; the stage places and poses the body from it.
#include "core/FrameDescription.h"
#include "rig/Wings.h"

#include <optional>

namespace pelorix::native {

// What a chore prop asks of the body.
struct ChoreBody {
    double turned = 0;
    double laid = 0;
    double before = 0;
    double scale = 1;
    friend bool operator==(const ChoreBody&, const ChoreBody&) = default;
};

struct BodyCues {
    std::optional<ChoreBody> chore;
    double lying = 0;
    double belly = 0;
    double edging = 0;
    // 1 while the chore shuts the eyes.
    double eyesShut = 0;
    double ladderTurn = 0;
    double ladderTip = 0;
    double alarmShare = 0;
    std::optional<double> floorLine;
    bool carried = false;
    double air = 0;
    std::optional<Wings::Drive> flyDrive;
    bool shown = true;

    // The cues of a frame, for a rig that can lie on its belly (it has the lying bones) or not.
    static BodyCues read(const FrameDescription& frame, bool bellyBones);
};

} // namespace pelorix::native
