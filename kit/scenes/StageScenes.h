#pragma once
// Two-pet scenes, a feature part of the stage: a paired friend's pet visiting in the own pet's
// window, the scenes both pets act out, the ball they toss, the parcel the pet carries, and the
// user's touches on the visitor.
//
// It reads the stage through its view and changes it only by orders; the visitor itself (its body or
// its placeholder figure, its place and its recognizer) is its own. It joins the stage's steps as one
// of its parts (core/StagePart.h): the shell's "partner", "scene", "sceneStop", "carry" and "duo"; the partner's share of the
// pointer and the button; the frame step after the walker (the own pet's offset in a scene, then the
// parcel); the visitor, the scene's props, the ball and the parcel in the frame record.
#include "character/Body.h"
#include "character/Zones.h"
#include "core/FrameDescription.h"
#include "core/GestureSample.h"
#include "core/Orders.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "life/Catalog.h"
#include "life/GestureEvent.h"
#include "life/GestureRecognizer.h"
#include "life/GesturesTable.h"
#include "platform/Plane.h"
#include "scenes/Duo.h"
#include "scenes/Entry.h"
#include "scenes/TogetherSetup.h"
#include "scenes/Value.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

// The records of a visit. They stand apart from the part so that they are complete types wherever the
// part keeps them.
namespace Visit {

using Point = Plane::Point;
inline constexpr double never = -std::numeric_limits<double>::infinity();

// The look of a visitor shown as the placeholder figure.
struct StandIn {
    bool walking = false;
    bool sitting = false;
    double hopAt = never;
    double hop = 0;
    double hopSeconds = 0.6;
    double squashAt = never;
    double squash = 0;
    double wobbleAt = never;
    double wobbleSeconds = 0;
    friend bool operator==(const StandIn&, const StandIn&) = default;
};

// The visiting pet.
struct Friend {
    std::string character;
    Body body;
    std::optional<StandIn> standIn;
    std::optional<Scenes::Value::Object> slots;
    Point feet{0, 0};
    double facing = -1;
};

// A scene in progress, seen from this window.
struct Play {
    std::string name;
    double seconds = 0;
    double t = 0;
    std::vector<Scenes::Entry> own;
    std::vector<Scenes::Entry> partner;
    double ownHome = 0;
    double partnerHome = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    double ownFacing = 1;
    double partnerFacing = -1;
    std::string ownWalk = "idle";
    std::string partnerWalk = "idle";
    std::vector<std::string> props;
};

struct TogetherSeen {
    int partners = 0;
    int standIns = 0;
    int scenes = 0;
    int stopped = 0;
    int touched = 0;
    int touches = 0;
    friend bool operator==(const TogetherSeen&, const TogetherSeen&) = default;
};

struct Back {
    double from = 0;
    double left = 0;
};

struct FriendClip {
    std::string name;
    double at = never;
};

// The visit, kept for the life of the stage once a "partner", "carry" or "duo" made it; a partner
// leaving takes only its pet away.
struct FriendRun {
    std::optional<Friend> friendPet;
    double side = 1;
    std::optional<Play> play;
    Back back;
    Duo::Ball duo;
    std::optional<Point> ball;
    double spin = 0;
    Point middle{0, 0};
    std::optional<Point> head;
    std::optional<Gestures::Recognizer> other;
    double otherHeight = 0;
    std::string otherZone = "head";
    std::string carrying = "none";
    std::string parcelWhat = "none";
    Point parcelAt{0, 0};
    double shift = 0;
    TogetherSeen seen;
    FriendClip friendClip;
};

} // namespace Visit

struct StageScenes final : StagePart {
    using Point = Plane::Point;
    static constexpr double never = -std::numeric_limits<double>::infinity();

    // Seconds the own pet takes to slide home after a scene; the pets' gap without a scenes file.
    static constexpr double slideHome = 0.6;
    static constexpr double plainGap = 0.75;

    using StandIn = Visit::StandIn;
    using Friend = Visit::Friend;
    using Play = Visit::Play;
    using TogetherSeen = Visit::TogetherSeen;
    using Back = Visit::Back;
    using FriendClip = Visit::FriendClip;
    using FriendRun = Visit::FriendRun;

    StageScenes(const Scenes::TogetherSetup& setup, const Reactions::Catalog& catalog);

    // The stage's parts: the shell's "carry", "duo", "sceneStop" and "partner"; the partner's
    // recognizer takes the pointer and the button; the partner run's feet offset and carrying in the
    // frame, the pet turned its own way while a scene plays; the partner and its props in the record;
    // whether the partner side is busy.
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                 Reply& reply) override;
    void pointer(const StageView& stage, Orders& orders, const Pointer& pointer) override;
    void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) override;
    void record(const StageView& stage, Share share, FrameDescription& record) override;
    void show(const StageView& stage, StageFacts& facts) const override;
    // A partner pet beside ours, or a busy partner side, holds the room.
    bool holdsRoom(const StageView& stage) const override { return shown() || active(stage.now()); }
    // A scene plays with a partner pet beside a pet in sight.
    bool playsScene(const StageView& stage) const override { return takesScene(stage); }

    // The shell's messages. A partner arriving or leaving answers whether the window changes shape.
    bool partner(const StageView& stage, Orders& orders, bool on, const std::string& character, bool known);
    // Whether a "scene" can start now; when it can, whatever else the pet does is cut off first.
    bool takesScene(const StageView& stage) const;
    void scene(const StageView& stage, Orders& orders, std::string_view name, std::uint32_t seed,
               std::string_view role, double intoMs);
    void sceneStop(const StageView& stage, Orders& orders);
    void finishScene(const StageView& stage, Orders& orders);
    void duo(const StageView& stage, Orders& orders, const Duo::Message& event);
    void carry(const StageView& stage, Orders& orders, std::string_view what);

    // Partners' clip tables learnt at run time.
    bool knows(std::string_view character) const;
    void know(const std::string& character, Scenes::TogetherSetup::Clips clips);
    // Where the drawn visitor's touch zones and head are.
    void seePartner(std::vector<Zones::FlatZone> zones, std::optional<Point> head);
    const std::vector<Zones::FlatZone>& partnerZones() const { return partnerZones_; }
    // The pointer over the visitor and the button (its sample as made for the visitor), and the window
    // moving by this much.
    void cursor(const StageView& stage, Orders& orders, const Gestures::Sample& beside, const Gestures::Table& table,
                double height);
    void button(const StageView& stage, Orders& orders, bool pressed, const Gestures::Sample& beside,
                const Gestures::Table& table, double height);
    void windowMoved(double dx, double dy, bool zonesToo) override;

    // The frame step: the scene, the slide home, the visitor's place and the ball; answers the own
    // pet's offset in points. Then the parcel, with the feet's offset of this frame.
    double step(const StageView& stage, Orders& orders, double dt);
    void carryFrame(const StageView& stage, Point feetShift);
    // The own pet's facing while a scene plays.
    std::optional<std::int64_t> facing() const override;

    // Whether a visitor shows (the window holds two pets), the gap between them, and whether the
    // visit is busy (a scene, the slide home, a flying ball or the visitor acting).
    bool shown() const { return together && together->friendPet; }
    double side() const { return together ? together->side : 1; }
    double gap() const;
    bool active(double now) const;

    std::optional<FriendRun> together;

    // The visitor's recognizer, made for the pet's height and remade when it changes.
    Gestures::Recognizer otherRecognizer(const Gestures::Table& table, double height);
    void touch(const StageView& stage, Orders& orders, const std::optional<Gestures::Event>& event);
    void touched(const StageView& stage);
    // Performing one entry of a scene, for the own pet or the visitor; answers the facing it sets.
    std::optional<double> scenePerform(const StageView& stage, Orders& orders, const Scenes::Entry& entry, bool own);
    std::string walkAt(const StageView& stage, const std::vector<Scenes::Entry>& entries, double t) const;

    std::vector<FrameDescription::Prop> togetherProps(const StageView& stage) const;
    std::optional<FrameDescription::Partner> partnerFrame(const StageView& stage);
    std::optional<FrameDescription::Prop> friendProp(const std::optional<FrameDescription::Partner>& partner,
                                                     double now);

  private:
    void sceneBurst(const StageView& stage, Orders& orders, std::string_view kind, double count, bool own);
    std::optional<Friend> makeFriend(const std::string& character, bool known, double side);

    std::optional<Scenes::File> file_;
    std::map<std::string, Scenes::TogetherSetup::Clips, std::less<>> characters_;
    std::set<std::string, std::less<>> listed_;
    Reactions::Catalog catalog_;
    std::vector<Zones::FlatZone> partnerZones_;
};

} // namespace pelorix::Brain
