// The visitor as the user meets it: touches on it through its own recognizer, and its share of the
// frame record (the scene's props, the tossed ball, the placeholder figure, the parcel, the visitor's
// record and its prop).
#include "scenes/StageScenes.h"

#include "life/StageLife.h"
#include "protocol/Bridge.h"
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

// touch() remembers a zone only if it passes this test, so the zone sent with a touch is either
// from the catalogue's list or the starting "head".
bool touchZone(std::string_view zone) {
    const auto& zones = BridgeCatalog::zones;
    return std::find(zones.begin(), zones.end(), zone) != zones.end();
}

// The record carries numbers only: a moment that never came is left out, which the figure's drawing
// reads as never.
void putFinite(FrameDescription::Numbers& numbers, const char* key, double value) {
    // The `never` start value is minus infinity, so this one test drops it along with NaN. A plain
    // 0, such as an unused hop height, is finite and still written.
    if (std::isfinite(value)) numbers[key] = value;
}

} // namespace

// ---- Touches ----

Gestures::Recognizer StageScenes::otherRecognizer(const Gestures::Table& table, double height) {
    // Without a visit there is nowhere to keep a recognizer, so the caller gets a fresh one that
    // remembers nothing of earlier samples.
    if (!together) return Gestures::Recognizer(Gestures::scale(table, height));
    // The table is scaled to the pet's height, so a recognizer made for another height would
    // measure wrongly. Remaking it drops a gesture in progress.
    if (!together->other || together->otherHeight != height) {
        together->other.emplace(Gestures::scale(table, height));
        together->otherHeight = height;
    }
    // This hands out a copy. Callers feed it and store it back in `together->other`; without that,
    // the samples they pushed would be lost.
    return *together->other;
}

void StageScenes::cursor(const StageView& stage, Orders& orders, const Gestures::Sample& beside,
                         const Gestures::Table& table, double height) {
    auto recognizer = otherRecognizer(table, height);
    const auto event = recognizer.push(beside);
    // Stored back before the event is handled, so the kept recognizer already includes this
    // sample. button() does the same.
    if (together) together->other = std::move(recognizer);
    touch(stage, orders, event);
}

void StageScenes::button(const StageView& stage, Orders& orders, bool pressed, const Gestures::Sample& beside,
                         const Gestures::Table& table, double height) {
    auto recognizer = otherRecognizer(table, height);
    const auto event = pressed ? recognizer.press(beside) : recognizer.release(beside);
    if (together) together->other = std::move(recognizer);
    touch(stage, orders, event);
}

// The zones and the recognizer's own positions have to move by the same amount, or the next sample
// would look like a pointer movement that never happened. With `zonesToo` false both stay as they
// are.
void StageScenes::windowMoved(double dx, double dy, bool zonesToo) {
    if (!zonesToo) return;
    partnerZones_ = Zones::shiftZones(partnerZones_, dx, dy);
    if (together && together->other) together->other->shift(dx, dy);
}

void StageScenes::touch(const StageView& stage, Orders& orders, const std::optional<Gestures::Event>& event) {
    if (!event) return;
    // The zone is remembered before the name is checked, so an event that is no touch can still
    // set the zone that a later touch reports.
    if (together && touchZone(event->zone)) together->otherZone = event->zone;
    const auto& touches = StageLife::touches;
    if (std::find(touches.begin(), touches.end(), event->name) == touches.end()) return;
    // `touches` counts the touch events passed on here, while `touched` counts the times a visitor
    // was there to be squashed.
    if (together) ++together->seen.touches;
    const std::string zone = together ? together->otherZone : std::string("head");
    orders.apply(Order::Message{Bridge::StageMessage::Touch{event->name, zone}});
    touched(stage);
}

void StageScenes::touched(const StageView& stage) {
    if (!together || !together->friendPet) return;
    ++together->seen.touched;
    Friend& pal = *together->friendPet;
    // The placeholder is drawn from times in the record, so its squash is a start time and an
    // amount. A real body takes a pose with a length, here 0.4 seconds.
    if (pal.standIn) {
        pal.standIn->squashAt = stage.now();
        pal.standIn->squash = 0.6;
    } else {
        pal.body.pose("squash", 0.6, 0.4);
    }
}

// ---- The record ----

std::vector<FrameDescription::Prop> StageScenes::togetherProps(const StageView& stage) const {
    std::vector<FrameDescription::Prop> props;
    if (!together) return props;
    const FriendRun& run = *together;
    const double h = stage.shownHeight();
    // Scene props stand at `middle`, which step() works out only while a visitor is there, so both
    // the visitor and a running scene are required.
    if (run.friendPet && run.play)
        for (const auto& name : run.play->props)
            props.emplace_back(name, name, run.middle.x, run.middle.y, 0, h, std::nullopt, name,
                               FrameDescription::Numbers{});
    // No visitor check is needed: step() clears the ball each frame and places it again only
    // beside a visitor.
    if (run.ball)
        props.emplace_back("ball", "yarn", run.ball->x, run.ball->y, 0, h, std::nullopt, "ball",
                           FrameDescription::Numbers{{"spin", std::isfinite(run.spin) ? run.spin : 0}});
    if (run.friendPet && run.friendPet->standIn) {
        const StandIn& s = *run.friendPet->standIn;
        FrameDescription::Numbers numbers{{"facing", run.friendPet->facing},
                                          {"walking", s.walking ? 1 : 0},
                                          {"sitting", s.sitting ? 1 : 0}};
        putFinite(numbers, "hopAt", s.hopAt);
        putFinite(numbers, "hop", s.hop);
        putFinite(numbers, "hopSeconds", s.hopSeconds);
        putFinite(numbers, "squashAt", s.squashAt);
        putFinite(numbers, "squash", s.squash);
        putFinite(numbers, "wobbleAt", s.wobbleAt);
        putFinite(numbers, "wobbleSeconds", s.wobbleSeconds);
        props.emplace_back("standin", "", run.friendPet->feet.x, run.friendPet->feet.y, 0, h, std::nullopt,
                           "standin", std::move(numbers));
    }
    // This reads what carryFrame() decided to show, not `carrying`, so a parcel hidden on a ladder
    // stays out of the record.
    if (run.parcelWhat != "none")
        props.emplace_back("parcel", run.parcelWhat, run.parcelAt.x, run.parcelAt.y, 0, h, std::nullopt,
                           "parcel", FrameDescription::Numbers{});
    return props;
}

std::optional<FrameDescription::Partner> StageScenes::partnerFrame(const StageView& stage) {
    if (!together || !together->friendPet) return std::nullopt;
    Friend& pal = *together->friendPet;
    // The body is asked for its clip before the placeholder check, so this happens for a
    // placeholder too. The motions that come with it are not passed on.
    auto [clip, motions] = pal.body.take();
    (void)motions;
    // A placeholder goes into the record only as the "standin" prop from togetherProps().
    // Answering nothing here also keeps friendProp() from adding a "friend" prop for it.
    if (pal.standIn) return std::nullopt;
    FrameDescription::Partner partner;
    partner.character = pal.character;
    partner.standIn = false;
    partner.place = FrameDescription::Place(pal.feet.x, pal.feet.y, pal.body.facing, stage.shownHeight(),
                                            pal.body.walking);
    partner.clip = std::move(clip);
    partner.rest = pal.body.rest();
    partner.poses = pal.body.poses();
    partner.jaw = pal.body.mouth.open;
    partner.shown = 1;
    return partner;
}

std::optional<FrameDescription::Prop> StageScenes::friendProp(const std::optional<FrameDescription::Partner>& partner,
                                                              double now) {
    if (!partner || !together) return std::nullopt;
    using Kind = FrameDescription::ClipRequest::Kind;
    // Only a slot or loop request changes the remembered clip; frames without one repeat the last
    // name and start time. A slot "wave" asked for at 12 is thus still sent with `clipAt` 12 at
    // 13. "home" is kept as an empty name, so `clipAt` is sent without a clip.
    if (partner->clip && (partner->clip->kind == Kind::slot || partner->clip->kind == Kind::loop))
        together->friendClip = {partner->clip->name == "home" ? std::string() : partner->clip->name, now};
    FrameDescription::Numbers numbers{{"walking", partner->place.walking ? 1 : 0},
                                      {"facing", static_cast<double>(partner->place.facing)},
                                      {"shown", partner->shown}};
    // Before the first clip the time is minus infinity, so the key is left out.
    putFinite(numbers, "clipAt", together->friendClip.at);
    std::optional<std::string> clip;
    if (!together->friendClip.name.empty()) clip = together->friendClip.name;
    return FrameDescription::Prop("friend", partner->character, partner->place.feetX, partner->place.feetY, 0,
                                  partner->place.height, std::move(clip), "friend", std::move(numbers));
}

} // namespace pelorix::Brain
