#pragma once
// Where the partner pet was drawn beside the pet, seen for touches: its touch zones flattened into the
// window (from its figure's zones file, or the placeholder figure's body and head) and its head's
// middle. The brain hit-tests the pointer against these zones as it does against the pet's own.
#include "character/Zones.h"
#include "native/NativeProps.h"
#include "scene/StageGeometry.h"

#include <optional>
#include <vector>

namespace pelorix::native {

struct PartnerSight {
    std::vector<Brain::Zones::FlatZone> zones;
    std::optional<Point> head;

    // The partner as the props holder shows it in a window `height` points tall; empty while none is
    // drawn.
    static PartnerSight of(const NativeProps& props, double height);
};

} // namespace pelorix::native
