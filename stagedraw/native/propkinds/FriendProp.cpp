/*
 * Turns the prop's steady numbers into single calls on the figure's player. The record remembers
 * the last walking state, clip key and look key, and a call goes out when one of them changes, so
 * a clip is not begun afresh at each frame.
 */
#include "native/propkinds/FigureProp.h"
#include "platform/NumberText.h"

namespace pelorix::propkinds {

// The partner pet's figure: it follows the frame's partner description, walks while the prop says so
// and plays the clip the prop names.
class FriendProp final : public FigureProp {
  protected:
    void act(BuiltProp& b, NativeFigure& f, const Posing& p, Shown& shown) const override {
        const Prop& prop = p.prop;
        if (p.around.partner && *p.around.partner) f.take(**p.around.partner);
        if (const auto walking = p.num("walking")) {
            const bool w = *walking > 0;
            if (w != b.walking) {
                b.walking = w;
                f.player().motion(w ? "walk" : "idle");
            }
        } else if (b.walking) {
            b.walking = false;
            f.player().motion("idle");
        }
        if (prop.clip && !prop.clip->empty()) {
            // The key joins the clip with its "clipAt", so the same clip named at 3 and then at 5
            // plays twice, while a repeat of both does nothing. A frame without a clip leaves the
            // key as it was.
            const std::string key = *prop.clip + " " + NumberText::formatNumber(p.num("clipAt").value_or(0));
            if (key != b.act) {
                b.act = key;
                f.player().perform(*prop.clip, 0.2, 0, 1);
            }
        }
        const std::string key = NumberText::formatNumber(shown.shown);
        if (key != b.look) {
            b.look = key;
            f.look(shown.shown, 0, 0, 0, 0);
        }
    }
};

const PropKind& friendProp() {
    static const FriendProp kind;
    return kind;
}

} // namespace pelorix::propkinds
