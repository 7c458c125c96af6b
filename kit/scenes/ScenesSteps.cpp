// Two-pet scenes as one of the stage's parts: the shell's "carry", "duo", "scene", "sceneStop" and
// "partner"; the partner's recognizer takes the pointer and the button; the partner run's feet offset
// and carrying in the frame; the partner and its props in the record; whether the partner side is
// busy; whether a scene plays.
#include "scenes/StageScenes.h"

#include <cmath>
#include <iterator>
#include <variant>

namespace pelorix::Brain {

namespace {

// The distance to the visitor's mouth zone, and the recognizer's "face" list of zones.
std::optional<double> visitorMouth(const std::vector<Zones::FlatZone>& zones, double x, double y) {
    for (const auto& z : zones)
        if (z.id == "mouth") return Zones::distance(z, x, y);
    return std::nullopt;
}

const std::vector<std::string>& faceZones(const Gestures::Table& table) {
    static const std::vector<std::string> none;
    const auto found = table.zones.find("face");
    return found == table.zones.end() ? none : found->second;
}

} // namespace

void StageScenes::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, Reply&) {
    using M = Bridge::ShellMessage;
    std::visit(StageCases{
                   [&](const M::Carry& m) { carry(stage, orders, m.what); },
                   [&](const M::Duo& m) { duo(stage, orders, Duo::Message{m.what, m.ms, m.height, m.outcome}); },
                   [&](const M::Scene& m) { scene(stage, orders, m.name, m.seed, m.role, m.into); },
                   [&](const M::SceneStop&) { sceneStop(stage, orders); },
                   // A partner arrived or left: the window takes the shape for one pet or two.
                   [&](const M::Partner& m) {
                       if (partner(stage, orders, m.on, m.character, m.known)) orders.apply(Order::PairWindow{});
                   },
                   [](const auto&) {},
               },
               message.value);
}

// The partner pet's recognizer takes the same pointer, made out for the partner, unless the user
// carries the pet; it is made like everyday life's.
void StageScenes::pointer(const StageView& stage, Orders& orders, const Pointer& p) {
    if (!shown() || stage.occupancy().carried()) return;
    const auto life = stage.facts().recognizer;
    if (!life.file || !life.scaled) return;
    if (p.press) {
        Gestures::Sample beside;
        beside.t = life.shellNow;
        beside.x = p.x;
        beside.y = p.y;
        beside.zone = p.partnerZone;
        button(stage, orders, p.down, beside, *life.file, life.height);
        return;
    }
    const auto& zones = partnerZones();
    const auto partnerHead = together->head.value_or(Point{p.x, p.y});
    Gestures::Sample beside = p.sample;
    beside.zone = p.partnerZone;
    beside.mouth = visitorMouth(zones, p.x, p.y);
    beside.head = std::hypot(p.x - partnerHead.x, p.y - partnerHead.y);
    beside.face = Zones::nearest(zones, faceZones(*life.scaled), p.x, p.y);
    cursor(stage, orders, beside, *life.file, life.height);
}

void StageScenes::step(const StageView& stage, Orders& orders, Step step, const Tick& tick) {
    if (step == Step::partnerRun) orders.apply(Order::Shift{this->step(stage, orders, tick.dt), 0});
    if (step == Step::carry) carryFrame(stage, tick.feetShift);
}

void StageScenes::record(const StageView& stage, Share share, FrameDescription& record) {
    if (share == Share::props) {
        auto visit = togetherProps(stage);
        record.props.insert(record.props.end(), std::make_move_iterator(visit.begin()),
                            std::make_move_iterator(visit.end()));
    }
    if (share == Share::partner) {
        record.partner = partnerFrame(stage);
        if (auto friendProp = this->friendProp(record.partner, stage.now()))
            record.props.push_back(std::move(*friendProp));
    }
}

void StageScenes::show(const StageView& stage, StageFacts& facts) const {
    facts.partnerBusy = active(stage.now());
    facts.partnerSide = side();
}

} // namespace pelorix::Brain
