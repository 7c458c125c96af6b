#pragma once
// The alarm clock the pet holds in its paw: one node of primitive shapes built once, hidden until a
// frame asks for the clock, then placed at the paw and scaled to its share.
#include "draw/Node.h"
#include "model/Math.h"

#include <memory>
#include <optional>

namespace pelorix {

class NativeAlarm {
  public:
    NativeAlarm();

    // Shows the clock below and before the paw at its share of full size, or hides it when there is
    // no paw, no share or no pet height.
    void place(std::optional<Vec3d> paw, double share, double petHeight);

    // The stage hangs this under its scene; until then the alarm owns it.
    std::unique_ptr<draw::Node> owned;
    draw::Node* node = nullptr;
};

} // namespace pelorix
