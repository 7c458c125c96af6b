#pragma once
// The brain's leave to hold unchanged frames, apart from the frame hold itself: the stage's face
// and the brain link carry it without the hold's machinery.

namespace pelorix::native {

// The brain's leave to hold unchanged frames, and whether the pet is out of sight.
struct MayHold {
    bool allowed = true;
    bool unseen = false;
    friend bool operator==(const MayHold&, const MayHold&) = default;
};

} // namespace pelorix::native
