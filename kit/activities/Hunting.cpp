// The hunt on the stage: a prey is picked and the room beside the pet checked, the hunt laid out and
// its window widened over the ground, the timeline stepped with the pet sent to its goals, the prey's
// moments drawn as effects, and the grass and the prey handed to the renderer.
#include "activities/Hunting.h"
#include "activities/StageChores.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Activity {

namespace {

// The hunt lives in two places that are used together: the chores' run holds its kind, spot, step
// and phase, while the run here holds prey, layout, timeline and last frame. start fills both,
// begin adds the layout and timeline, and frame does nothing until they exist. frame then stores
// the origin, the prey's position and the frame, from which props and preyMoment work, so what is
// drawn and where effects appear share one moment. Distances along the hunt's line become desktop
// positions through side, +1 to the right and -1 to the left, and spot.
constexpr double mouthAhead = 0.45; // pet heights from the feet to the mouth
constexpr double assumedHalf = 0.3; // pet heights of prey half width before the prey is measured
constexpr double widest = 1600;     // points
constexpr double runFactor = 2.2;

// Halves round upward, so 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double jsRound(double v) { return std::floor(v + 0.5); }
double signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

} // namespace

// The prey's width is not used yet, so the room is tested with assumedHalf, and begin tests again
// with the chosen prey's own measure. The refusals come before the first order, so a false answer
// leaves the pet and both runs as they were.
bool Hunting::start(const View& v, Orders& o, Host& h, std::string_view kind) {
    const auto& walker = v.walker();
    const auto& list = h.chores().prey.empty() ? h.preyKnown() : h.chores().prey;
    if (!walker || list.empty()) return false;
    const double H = v.shownHeight();
    const double px = walker->px;
    const auto& display = walker->display();
    const double L = px - display.visible.x;
    const double R = display.visible.x + display.visible.w - px;
    const double ax = Placement::windowSize(H, 1).ax;
    // The roomier side counts, capped so that the widened window, which also needs ax behind the
    // feet, stays within widest and the display's width. Equal room on both sides picks the right.
    const double room = std::min({std::max(L, R), widest - ax, display.frame.w - ax});
    const double side = R >= L ? 1 : -1;
    if (!Hunt::layout(room, H, mouthAhead * H, assumedHalf * H)) return false;
    o.apply(Order::Stop{});
    o.apply(Order::Motion{"idle"});
    const double r = h.random() ? h.random()() : 0;
    const double n = static_cast<double>(list.size());
    // The clamp keeps the index valid even for a random value of 1: with three preys, 0.5 gives
    // index 1, and 1 gives 3, cut to 2.
    const auto index = static_cast<std::size_t>(std::clamp(std::floor(n * r), 0.0, n - 1));
    ChoreRun chore;
    chore.kind = std::string(kind);
    chore.scene = "hunt";
    chore.spot = px;
    chore.setOff = v.now();
    HuntRun hunt;
    hunt.side = side;
    hunt.room = room;
    hunt.prey = list[index];
    run = std::move(hunt);
    crew_.chores.run = std::move(chore);
    occupy(o, Occupant::chore);
    return true;
}

void Hunting::begin(const View& v, Orders& o, Host& h) {
    const auto& walker = v.walker();
    auto& chore = crew_.chores.run;
    if (!chore || !run || !walker) return;
    auto& hunt = *run;
    const double H = v.shownHeight();
    // The prey's measures are shares of its own height, which is half the pet's, hence the factor
    // 0.5 here and in its speed.
    const double half = hunt.prey.half * 0.5 * H;
    // A prey wider than assumed can fail here although start accepted the room; the chore then
    // ends as declined before a window or timeline is set up.
    const auto layout = Hunt::layout(hunt.room, H, mouthAhead * H, half);
    if (!layout) {
        crew_.chores.end(v, o, h, "declined");
        return;
    }
    const double preySpeed = hunt.prey.run > 0 ? hunt.prey.run * 0.5 * H : H;
    // Half a pet height per second, or 1.4 times that with the fast walk: at a height of 140 this
    // is 70 or 98 points per second.
    const double speed = 70 * H / 140 * (h.fastWalk() ? 1.4 : 1);
    const double now = v.now();
    const auto one = Placement::windowSize(H, 1);
    // The window spans ax behind the feet, the line up to the prey's far edge, and 0.3 pet heights
    // to spare. To the left the anchor is mirrored to W - ax, so the long part lies ahead of the
    // pet.
    const double W = jsRound(layout->far + one.ax + 0.3 * H);
    o.apply(Order::Shape{Placement::Size{W, one.h, hunt.side > 0 ? one.ax : W - one.ax, one.ay}});
    double x0 = 0;
    double w0 = 0;
    // A window grown into the effects room is no place to measure from: the pet's own window is.
    if (const auto& asked = v.asked(); asked && !h.roomOpen()) {
        x0 = asked->x;
        w0 = asked->w;
    } else {
        const auto n = Placement::windowOn(walker->display(), walker->px, walker->py, one);
        x0 = n.x;
        w0 = n.w;
    }
    hunt.half = half;
    hunt.timeline.emplace(now, *layout, speed, runFactor, preySpeed);
    hunt.layout = layout;
    // The window grows in the hunt's direction and its other edge stays put. To the left, with x0
    // 500, w0 200 and W 600, the left edge becomes 100 and the right edge stays at 700.
    hunt.left = hunt.side > 0 ? x0 : x0 + w0 - W;
    chore->step = ChoreRun::Step::play;
    crew_.chores.state.shrink.reset();
    o.apply(Order::CloseRoom{});
    o.apply(Order::Resend{});
    o.apply(Order::Window{});
    o.apply(Order::Turn{signOf(hunt.side)});
}

void Hunting::frame(const View& v, Orders& o, Host& h) {
    const auto& walker = v.walker();
    auto& chore = crew_.chores.run;
    if (!chore || !run || !run->layout || !run->timeline || !v.asked() || !walker) return;
    auto& hunt = *run;
    const auto stepped = hunt.timeline->step(v.now());
    for (const auto& s : stepped.sounds) playSound(o, s);
    const auto& f = stepped.frame;
    chore->phase = f.phase;
    chore->shown = f.prey.shown;
    const double spot = chore->spot;
    const double side = hunt.side;
    // The walk is ordered when the goal changes, not on each frame. To the left from spot 800, a
    // goal of 120 becomes desktop x 680.
    if (f.hunter.goal != hunt.goal) {
        hunt.goal = f.hunter.goal;
        (void)o.apply(Order::Walk{side * f.hunter.goal + spot, f.hunter.run ? Order::How::run : Order::How::walk});
    }
    if (v.walker() && v.walker()->mode() == Placement::Walker::Mode::stand) o.apply(Order::Turn{signOf(side)});
    double x0 = 0;
    double y0 = v.size().ay;
    if (const auto d = v.drawnNow()) {
        x0 = d->x;
        y0 = d->ay;
    }
    // The orders above may act on the run, so it is checked again and reached through a new
    // reference; spot and side were copied beforehand for the same reason.
    if (!chore || !run) return;
    auto& seen = *run;
    // Desktop positions become window positions by subtracting the drawn window's left edge: spot
    // 800 and x0 500 give 300, and a prey 120 points to the left stands at 180.
    seen.origin = {spot - x0, y0};
    seen.preyAt = {seen.origin.x + side * f.prey.x, y0};
    // Stored before the moments are played, because preyMoment reads this frame and preyAt.
    seen.frame = f;
    const bool calm = v.reducedMotion();
    for (const auto& m : stepped.moments) {
        if (m == "bite") {
            crew_.chores.moment(v, o, h, "bite");
            crew_.chores.moment(v, o, h, "crumbs");
            preyMoment(v, o, h, "bite", calm);
        } else if (m == "glad") {
            crew_.chores.moment(v, o, h, "glad");
        } else {
            preyMoment(v, o, h, m, calm);
        }
    }
    // The end comes after the moments, so cues due in the last step are still played while the run
    // exists.
    if (f.done && chore) crew_.chores.end(v, o, h, "done");
}

void Hunting::props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const {
    if (!crew_.chores.run || !run || !run->layout || !run->frame) return;
    const auto& hunt = *run;
    const auto& f = *hunt.frame;
    const double H = v.shownHeight();
    FrameDescription::Numbers grass{{"grass", f.grass},
                                    {"side", hunt.side},
                                    {"from", hunt.layout->prey - 1.4 * hunt.half},
                                    {"to", hunt.layout->far + 0.4 * hunt.half},
                                    {"fire", f.hunter.fire ? 1.0 : 0.0},
                                    {"power", h.chores().firePower}};
    out.emplace_back("hunt.field", "field", hunt.origin.x, hunt.origin.y, 0, H, std::nullopt, "field",
                     std::move(grass));
    const auto& p = f.prey;
    // The prey fades by whichever is lower, its appearance or what is left of it: shown 1 and
    // eaten 0.25 give 0.75. It faces the pet unless it is running away, and shrinks to 0.65 of its
    // size when fully eaten.
    FrameDescription::Numbers prey{{"shown", p.shown},
                                   {"eaten", p.eaten},
                                   {"burn", p.burn},
                                   {"glow", p.glow},
                                   {"speed", p.speed},
                                   {"fade", std::min(1 - p.eaten, p.shown)},
                                   {"facing", p.away ? hunt.side : -hunt.side},
                                   {"scale", 1 - 0.35 * p.eaten}};
    out.emplace_back("hunt.prey", hunt.prey.id, hunt.preyAt.x, hunt.preyAt.y, 0, 0.5 * H, p.act, "prey",
                     std::move(prey));
}

void Hunting::preyMoment(const View& v, Orders& o, Host& h, std::string_view name, bool calm) {
    if (!crew_.chores.run || !run || !run->frame) return;
    const auto& hunt = *run;
    const auto& p = hunt.frame->prey;
    const double H = v.shownHeight();
    // The same shrinking as the drawn prey's scale, so effects stay on its body: at a pet height
    // of 140 and eaten 0.5, d is 0.825 * 70 = 57.75 points.
    const double d = (1 - 0.35 * p.eaten) * 0.5 * H;
    const double f = p.away ? hunt.side : -hunt.side;
    const double hipsY = hunt.preyAt.y - hunt.prey.hips * d;
    const double headX = hunt.preyAt.x + f * hunt.prey.headAhead * d;
    const double headY = hunt.preyAt.y - hunt.prey.headUp * d;
    const auto add = [&](std::string kind, double x, double y, double count) {
        o.apply(Order::Effect{FrameDescription::Effect{std::move(kind), x, y, FrameDescription::Numbers{{"count", count}}}});
    };
    const double power = h.chores().firePower;
    if (name == "embers") {
        // The count grows with the fire's power, 9 at 0.5 and 15 at 1. Reduced motion leaves a
        // single ember and drops the flare.
        add("embers", hunt.preyAt.x, hipsY - 0.05 * H, calm ? 1 : jsRound(12 * power + 3));
        if (!calm) add("flare", hunt.preyAt.x, hipsY - 0.05 * H, power < 0.5 ? 1 : 2);
    } else if (name == "alert") {
        add("sweat", headX, headY - 0.05 * H, calm ? 1 : 2);
    } else if (name == "thud") {
        add("dust", hunt.preyAt.x, hunt.preyAt.y - 0.02 * H, calm ? 1 : 9);
    } else if (name == "bite") {
        add("crumbs", hunt.preyAt.x, hipsY - 0.03 * H, calm ? 1 : 9);
    }
}

std::optional<Placement::Size> Hunting::shape(const View& v) const {
    const auto& walker = v.walker();
    if (!walker) return std::nullopt;
    const auto& size = v.size();
    // The anchor is the pet's distance from the fixed left edge, so the window can stay in place
    // while the pet walks inside it: px 800 and left 500 give 300.
    if (crew_.chores.run && run && run->layout)
        return Placement::Size{size.w, size.h, walker->px - run->left, size.ay};
    return std::nullopt;
}

} // namespace pelorix::Brain::Activity
