/*
 * Supplies the prey's acting to the common figure posing: it starts clips on the figure's player
 * and works out the opacity, scale and depth that the caller then applies. The record keeps the
 * last clip and look, so the player and the materials are touched on a change and not at every
 * frame.
 */
#include "native/propkinds/FigureProp.h"
#include "platform/NumberText.h"
#include "props/HuntLook.h"

#include <algorithm>
#include <cmath>

namespace pelorix::propkinds {

// The hunt's prey: it begins the clip the hunt names, flees at the hunt's speed, shrinks as it is
// eaten and chars as it burns, a little behind the stage.
class PreyProp final : public FigureProp {
  protected:
    void act(BuiltProp& b, NativeFigure& f, const Posing& p, Shown& shown) const override {
        const Prop& prop = p.prop;
        const std::string clip = prop.clip.value_or("");
        // A missing clip reads as the empty name, which is also the record's starting value, so a
        // prey that has never had a clip begins nothing.
        if (clip != b.act) {
            b.act = clip;
            for (const auto& [call, argument] : HuntLook::begin(clip)) {
                if (call == "rest") f.player().rest(argument);
                else if (call == "motion") f.player().motion(argument);
                else if (call == "hold") f.player().hold(argument == "on");
                else f.player().perform(argument, 0.2, 0, 1);
            }
        }
        if (const auto speed = p.num("speed"); clip == "flee" && speed && *speed > 0 && std::isfinite(*speed))
            f.setWalkSpeed(*speed);
        double shrink = 0;
        if (const auto eaten = p.num("eaten"); eaten && *eaten > 0) {
            // Eaten at 0.25 caps the opacity at 0.75 and takes a quarter of the full shrinking.
            // Past 1 both stay at their ends, so the scale cannot go on falling.
            if (*eaten > 1) {
                shown.shown = 0;
                shrink = HuntLook::shrink;
            } else {
                shown.shown = std::min(shown.shown, 1 - *eaten);
                shrink = HuntLook::shrink * *eaten;
            }
        }
        // Multiplied in, because the scale arrives already holding the prop's own share.
        shown.scale *= float(1 - shrink);
        const double burn = clamped(p.num("burn").value_or(0)), glow = clamped(p.num("glow").value_or(0));
        const std::string key = NumberText::formatNumber(shown.shown) + " " + NumberText::formatNumber(burn) + " " +
                                NumberText::formatNumber(glow);
        if (key != b.look) {
            b.look = key;
            f.look(shown.shown, HuntLook::charColour, HuntLook::darken * burn, HuntLook::glow,
                   HuntLook::glowStrength * glow);
        }
        shown.z = -2 * HuntLook::preyBehind * prop.height;
    }
};

const PropKind& preyProp() {
    static const PreyProp kind;
    return kind;
}

} // namespace pelorix::propkinds
