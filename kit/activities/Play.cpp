// The scene player: the timeline is laid out once when the play is built; a step walks to the
// current phase, reads the scene's rules for it and takes the cues of the time since the last step.
#include "activities/Play.h"

#include "activities/Activity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

// A boundary closer than this belongs to the later phase.
constexpr double tolerance = 0.000000001;
// Cues from this far before a jump's target on fire with the next step: the cues of the phase it
// lands in, and none of the phases it skips.
constexpr double skip = 2 * tolerance;

bool in(const std::optional<Names>& list, const std::string& name) {
    return list && std::find(list->begin(), list->end(), name) != list->end();
}

bool in(const Names& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::optional<Play> Play::make(std::string_view kind, double start, std::string_view hold,
                               std::string_view from) {
    const Scene* scene = sceneNamed(kind);
    if (!scene) return std::nullopt;
    Play play;
    play.scene_ = *scene;
    double sum = 0;
    double place = 0;
    for (const Phase& phase : scene->phases) {
        play.starts_[phase.name] = {sum, phase.seconds};
        sum += phase.seconds;
        double target = place;
        if (scene->aside)
            if (const auto found = scene->aside->find(phase.name); found != scene->aside->end())
                target = found->second;
        play.asides_[phase.name] = {place, target};
        place = target;
    }
    play.asides_["gone"] = {place, place};
    play.total_ = sum;

    const Span* held = hold.empty() ? nullptr : play.span(std::string(hold));
    const Span* first = from.empty() ? nullptr : play.span(std::string(from));
    if ((!hold.empty() && !held) || (!from.empty() && !first)) return std::nullopt;
    if (held) {
        play.held_ = true;
        play.holdAt_ = held->from;
        play.afterHold_ = held->from + held->seconds;
    }
    play.start_ = start;
    if (first) {
        play.start_ = start - first->from;
        play.stepped_ = first->from - skip;
    }

    for (const Cue& cue : scene->cues) {
        const Span* phase = play.span(cue.phase);
        if (!phase) continue;
        const double offset =
            cue.at >= 0 ? std::min(cue.at, phase->seconds) : std::max(phase->seconds + cue.at, 0.0);
        const double t = phase->from + offset;
        if (held && cue.type == CueType::doing && t >= play.holdAt_) continue;
        play.cues_.push_back({t, cue.type, cue.name});
    }
    std::stable_sort(play.cues_.begin(), play.cues_.end(),
                     [](const TimedCue& a, const TimedCue& b) { return a.t < b.t; });
    return play;
}

const Play::Span* Play::span(const std::string& name) const {
    const auto found = starts_.find(name);
    return found == starts_.end() ? nullptr : &found->second;
}

double Play::timeAt(double now) const {
    double t = now - start_;
    // A clock that is not a number stands still where the last step left the scene.
    if (std::isnan(t)) t = stepped_;
    t = std::max(t, 0.0);
    return held_ ? std::min(t, holdAt_) : t;
}

Play::At Play::phaseAt(double t) const {
    for (const Phase& phase : scene_.phases) {
        const Span& s = starts_.at(phase.name);
        if (s.from + s.seconds - tolerance > t)
            return {phase.name, s.seconds > 0 ? (t - s.from) / s.seconds : 1};
    }
    return {"gone", 1};
}

namespace {

// Where the scene stands in its current phase: the phase, the share of it gone by and that share eased.
struct InPhase {
    const std::string& name;
    double p;
    double s;
};

// The scene's own things in the phase: the door, the quilt, the water, the wetness, the food and the
// screen.
void placeScenery(const Scene& scene, const InPhase& at, Frame& f) {
    const std::string& phase = at.name;
    const double p = at.p, s = at.s;
    if (const auto& door = scene.door) {
        if (in(door->opening, phase))
            f.door = s;
        else if (in(door->open, phase))
            f.door = 1;
        else if (in(door->shutting, phase))
            f.door = 1 - s;
    }
    if (const auto& quilt = scene.quilt) {
        if (phase == quilt->up)
            f.quilt = s;
        else if (in(quilt->on, phase))
            f.quilt = 1;
        else if (phase == quilt->back)
            f.quilt = 1 - smooth(std::min(1.0, 2 * p));
    }
    if (const auto& water = scene.water) {
        if (phase == water->pour)
            f.water = Flow{s, 0};
        else if (in(water->on, phase))
            f.water = Flow{1, 0};
        else if (phase == water->ebb)
            f.water = Flow{1, s};
    }
    if (scene.wet)
        if (const auto found = scene.wet->find(phase);
            found != scene.wet->end() && found->second.size() == 2) {
            const double a = found->second[0], b = found->second[1];
            const double k = phase == "soak" ? smooth(std::min(1.0, 8 * p)) : s;
            f.wet = a + (b - a) * k;
        }
    if (scene.food && *scene.food == phase) f.food = 1 - p;
    f.screen = in(scene.screen, phase);
}

// The pet's pose the scene sets by phase: its size in the doorway, lift, lying, edge, step, facing,
// visibility and resting clip.
void posePet(const Scene& scene, const InPhase& at, Pet& pet) {
    const std::string& phase = at.name;
    const double p = at.p, s = at.s;
    if (scene.doorway) {
        const double d = *scene.doorway;
        if (phase == "enter") pet.scale = 1 - (1 - d) * s;
        if (phase == "exit") pet.scale = d + (1 - d) * s;
    }
    if (const auto& lift = scene.lift) {
        const bool hop = lift->hop.value_or(true);
        const double h = lift->share;
        if (phase == lift->up)
            pet.lift = h * s + (hop ? 0.12 * std::sin(std::numbers::pi * p) : 0);
        else if (in(lift->on, phase))
            pet.lift = h;
        else if (phase == lift->down)
            pet.lift = h * (1 - s) + (hop ? 0.08 * std::sin(std::numbers::pi * p) : 0);
    }
    if (const auto& lie = scene.lie) {
        if (phase == lie->down)
            pet.lie = s;
        else if (in(lie->on, phase))
            pet.lie = 1;
        else if (phase == lie->up)
            pet.lie = 1 - s;
        pet.lieSelf = lie->byItself.value_or(false);
    }
    if (const auto& edge = scene.edge) {
        if (in(edge->bend, phase))
            pet.edge = s;
        else if (in(edge->on, phase))
            pet.edge = 1;
        else if (in(edge->straighten, phase))
            pet.edge = 1 - s;
    }
    if (const auto& step = scene.step) {
        if (phase == step->out)
            pet.step = step->by * glide(p, 0.2);
        else if (in(step->on, phase))
            pet.step = step->by;
        else if (phase == step->back)
            pet.step = step->by * (1 - glide(p, 0.2));
    }
    if (scene.face)
        if (const auto found = scene.face->find(phase); found != scene.face->end()) pet.face = found->second;
    pet.shown = !in(scene.hidden, phase);
    pet.back = in(scene.back, phase);
    pet.walking = in(scene.walking, phase);
    pet.eyesShut = in(scene.eyesShut, phase);
    pet.before = in(scene.before, phase);
    if (scene.rest)
        if (const auto found = scene.rest->find(phase); found != scene.rest->end()) pet.rest = found->second;
}

// A turn of the phase under way at scene time t faces the pet away and back; it outdoes the phase's facing.
void turnPet(const Scene& scene, const std::string& phase, const Play::Span& current, double t, Pet& pet) {
    for (const Turn& turn : *scene.turns) {
        if (turn.phase != phase || !(turn.seconds > 0)) continue;
        const double r = (t - current.from - turn.at) / turn.seconds;
        if (r > 0 && r < 1)
            pet.face = turn.radians * smooth(std::min(1.0, 1.4 * std::sin(std::numbers::pi * r)));
    }
}

} // namespace

Stepped Play::step(double now) {
    Stepped out;
    const double t = timeAt(now);
    // A cue within the tolerance of this step's time is due now, as its phase has begun.
    for (const TimedCue& cue : cues_)
        if (stepped_ + tolerance < cue.t && cue.t <= t + tolerance)
            (cue.type == CueType::sound ? out.sounds : out.moments).push_back(cue.name);
    stepped_ = t;

    const At phaseNow = phaseAt(t);
    const InPhase at{phaseNow.name, phaseNow.p, smooth(phaseNow.p)};
    const std::string& phase = at.name;
    Frame& f = out.frame;
    Pet& pet = f.pet;
    f.phase = phase;
    f.progress = std::clamp(at.p, 0.0, 1.0);
    f.done = phase == "gone";
    f.prop = phase == "appear" ? at.s : phase == "vanish" ? 1 - at.s : phase == "gone" ? 0 : 1;
    placeScenery(scene_, at, f);
    posePet(scene_, at, pet);
    if (scene_.turns)
        if (const Span* current = span(phase)) turnPet(scene_, phase, *current, t, pet);
    if (const auto found = asides_.find(phase); found != asides_.end()) {
        const auto [from, to] = found->second;
        pet.aside = from + (to - from) * at.s;
        pet.heading = to > from ? 1 : to < from ? -1 : 0;
    }
    const double since = now - pokedAt_;
    if (since >= 0 && since < Activity::poke.shake) f.shake = 1 - since / Activity::poke.shake;
    return out;
}

void Play::wake(double now) {
    if (!held_ || !std::isfinite(now)) return;
    held_ = false;
    start_ = now - afterHold_;
    stepped_ = afterHold_ - skip;
}

bool Play::rouse(double now) {
    const Span* wakeSpan = span("wake");
    if (held_ || !wakeSpan || !std::isfinite(now)) return false;
    if (phaseAt(std::max(now - start_, 0.0)).name != "sleep") return false;
    start_ = now - wakeSpan->from;
    stepped_ = wakeSpan->from - skip;
    return true;
}

void Play::delay(double seconds) {
    if (!std::isfinite(seconds) || !(seconds > 0)) return;
    start_ += seconds;
    lastAnswer_ += seconds;
    pokedAt_ += seconds;
}

std::string Play::poke(double now) {
    if (!scene_.poke || !std::isfinite(now) || !in(scene_.poke->phases, phaseAt(timeAt(now)).name)) return {};
    pokedAt_ = now;
    if (!(now - lastAnswer_ >= Activity::poke.every)) return {};
    lastAnswer_ = now;
    return scene_.poke->answer;
}

} // namespace pelorix::Brain::Activity
