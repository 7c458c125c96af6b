/*
 * Runs the part of posing common to the second figures: it fills a Shown, lets the kind's act
 * change it, applies it to the node, and steps the figure last, so that a clip begun in act is
 * already under way.
 */
#include "native/propkinds/FigureProp.h"

#include <algorithm>
#include <cmath>

namespace pelorix::propkinds {

void FigureProp::pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const {
    if (!b.figure) return;
    const Posing p(b, prop, around);
    NativeFigure& f = *b.figure;
    const double now = around.now;
    // The first posing steps by 0, and so does a clock that runs backwards.
    const double dt = b.moved ? std::max(now - *b.moved, 0.0) : 0;
    b.moved = now;
    const double facing = p.num("facing").value_or(-1);
    // Rounded to -1, 0 or 1: 0.4 gives 0 and 7 gives 1. A missing or non-finite number gives -1.
    f.facing = std::isfinite(facing) ? int(std::clamp(std::round(facing), -1.0, 1.0)) : -1;
    Shown shown{p.share, clamped(p.num("shown").value_or(1)), 0};
    act(b, f, p, shown);
    p.node.hidden = !(shown.shown > 0);
    p.place(shown.z);
    p.node.setScale({shown.scale, shown.scale, shown.scale});
    f.update(dt);
}

} // namespace pelorix::propkinds
