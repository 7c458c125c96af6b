#pragma once
// The motion of one figure's procedural wings: the named pose it heads for, the pose it shows now, a
// clock for the idle beat, an optional drive from flight, and the folded pose fitted for lying down.
// Each frame it eases toward its target and gives the yaw and lift of the three wing joints; turn()
// makes a joint's rotation about its chain's two axes (see WingRig). The same three angle pairs serve
// both wings; each chain's own axes mirror them.
#include "model/Math.h"
#include "rig/Procedural.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

struct Wings {
    static constexpr double ease = 5; // per second, toward the target pose

    // What flight asks of the wings.
    struct Drive {
        double open = 0;
        double raise = 0;
        double beat = 0;
        double phase = 0; // of the flight beat, in cycles
        friend bool operator==(const Drive&, const Drive&) = default;
    };

    std::string mode = "rest"; // a name of Procedural::wingModes()
    Procedural::WingPose now;  // the pose shown now
    double clock = 0;          // drives the idle beat
    std::optional<Drive> driven;
    double flown = std::numeric_limits<double>::quiet_NaN(); // flight beat phase; NaN when none
    std::optional<Procedural::WingPose> tuck;                // the fitted folded pose, once fitted

    explicit Wings(double clock = 0);

    // Takes the mode only when the pose table has it.
    void set(std::string_view mode);
    // A present drive also sets the flight phase; an absent one leaves the phase to settle.
    void drive(std::optional<Drive> drive);
    // The pose the wings head for now.
    Procedural::WingPose target() const;
    // Driven, beating, or still travelling toward the target.
    bool moving() const;
    // Eases `now` toward the target (snap: at once) and gives (yaw, lift) of joints 0, 1 and 2.
    std::array<Procedural::WingAngles, 3> update(double dt, bool snap);

    // The lift turn about `liftAxis` first, then the yaw turn about `yawAxis` (unit axes expected).
    static Quatd turn(Vec3d yawAxis, double yaw, Vec3d liftAxis, double lift);
};

} // namespace pelorix
