#pragma once
// The glass plate's layers as plain numbers, worked out without a screen: the painted plate draws
// them, and the menu panel hands them to its view.

namespace pelorix {

// The glass plate's layers for a tint opacity scheme and a lift (0 at rest, 1 raised).
struct GlassLayers {
    double washFrom = 0, washTo = 0; // the tint's diagonal wash, opacities
    double white = 0;                // the white fill under the wash (light scheme only)
    double borderTop = 0;            // white at the border's top
    double borderMiddle = -1;        // white in the middle of the border (dark only; -1: no stop)
    double borderTint = 0;           // the tint at the border's bottom
    double glow = 0, glowBlur = 0, glowOffset = 0;    // the tinted shadow
    double shade = 0, shadeBlur = 0, shadeOffset = 0; // the black shadow (light only)
    friend bool operator==(const GlassLayers&, const GlassLayers&) = default;
};
GlassLayers glass(bool dark, double lift);

} // namespace pelorix
