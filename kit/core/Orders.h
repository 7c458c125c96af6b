#pragma once
// What a feature part asks of the stage. A part never changes the shared core (the walker, the body,
// the effects, the outbox) itself: it gives an order, and the stage applies every order in one place.
//
// An order is applied the moment it is given and its answer comes back at once, because a part's own
// next step often waits on it: a reaction's plan holds for the length of the clip it just started, and
// a knock only flies when the walker took the launch.
#include "core/FrameDescription.h"
#include "core/Occupancy.h"
#include "core/Placement.h"
#include "protocol/Bridge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pelorix::Brain {

namespace Order {

using How = Placement::Walker::How;

// The walker. A change the walker refuses leaves it as it was.
struct Walk {
    double x;
    How how;
};
struct Stop {};
struct Launch {
    double vx, vy;
    std::pair<double, double> keep;
    double gravity;
};
struct Carry {
    double x, y;
};
struct Release {
    double vx, vy, floor;
};
struct Turn {
    double facing;
};
// Into the air at this point, and back onto the ground (or falling, when it alights in mid-air).
struct Fly {
    double x, y;
};
struct Alight {};
// The pet does not wander off on its own before this time.
struct Calm {
    double until;
};
// The walker is put down at this x, whatever it was doing.
struct Place {
    double x;
};

// The body.
struct Clip {
    std::string slot;
    double fade, from, rate;
};
struct Motion {
    std::string name;
};
struct Hold {
    bool on;
};
struct Pose {
    std::string name;
    double amount, seconds;
};
struct Rest {
    std::string slot;
};
struct Sleep {
    bool on;
    double fade;
};
// The jaw follows speech at this opening; none gives the jaw back.
struct Mouth {
    std::optional<double> open;
};
// A clip looped at this rate (one of its variants when given); taken when the body has the clip.
struct Loop {
    std::string slot;
    double rate;
    std::optional<std::int64_t> variant;
};
// The body settles at once on its pose: no frame will follow.
struct Snap {};
// The clip the body rests in while it sleeps; none gives the sleeping rest back.
struct SleepIn {
    std::optional<std::string> slot;
};
// Everyday life falls asleep or wakes (drawing: frames will be drawn).
struct Asleep {
    bool on;
    bool drawing;
};
// The feet are drawn this far from where the walker stands, for this frame.
struct Shift {
    double dx, dy;
};

// Effects drawn with the pet: a burst of particles starts where its kind starts (the mouth, the feet,
// the sky, above the head); a fade lets one kind die out; a clear takes every effect away. A two-pet
// scene moves the own pet's bursts with its offset, and gives the point of the partner's bursts and of
// a parcel put down.
struct Burst {
    std::string name;
    double count;
    double shift = 0;
    std::optional<std::pair<double, double>> at = std::nullopt;
    bool partner = false;
};
struct Fade {
    std::string name;
    double seconds;
};
struct Clear {};
// A burst born at this point of the window rather than where its kind starts.
struct BurstAt {
    std::string name;
    double count;
    double x, y;
};
// An effect exactly as the record carries it; the room does not grow for it.
struct Effect {
    FrameDescription::Effect effect;
};

// The shell. A sound may be taken by the voice; a moment everyday life reached may bring a line.
struct Message {
    Bridge::StageMessage message;
};
struct Sound {
    std::string name;
};
struct Heard {
    std::string moment;
};
// A moment's line now, whatever occupies the pet (first: the moment's first line of the run); a text
// shown in the bubble in a tone; the bubble emptied.
struct Line {
    std::string moment;
    bool first;
};
// A moment's line once the bubble is free.
struct LineSoon {
    std::string moment;
};
struct Say {
    std::string text;
    std::string tone;
};
struct Hush {};
// A gesture the recognizer made of the user's pointer, for the features that play with it.
struct Gesture {
    std::string name;
};

// The window: the stage asks the shell for it again after a part changed its shape, even when it
// looks like the window asked for last.
struct Window {};
// The window takes this shape; the next wish is sent even when it looks like the last.
struct Shape {
    Placement::Size size;
};
// The next wish is sent even when it looks like the last, without asking now.
struct Resend {};
// A partner pet arrived or left: the window takes the shape for one pet or two.
struct PairWindow {};
// A pet height held back while a part ran is taken now.
struct Height {
    double height;
};
// The effects room is given up (a part lays out a wide window of its own).
struct CloseRoom {};

// What occupies the pet: a feature takes its own fact and later lets go of it (on false).
struct Occupy {
    Occupant by;
    bool on = true;
};

} // namespace Order

using AnyOrder = std::variant<Order::Walk, Order::Stop, Order::Launch, Order::Carry, Order::Release, Order::Turn,
                              Order::Clip, Order::Motion, Order::Hold, Order::Pose, Order::Rest, Order::Sleep,
                              Order::Mouth, Order::Burst, Order::Fade, Order::Clear, Order::Message, Order::Sound,
                              Order::Heard, Order::Window, Order::Occupy, Order::Fly, Order::Alight, Order::Calm,
                              Order::BurstAt, Order::Line, Order::Say, Order::Hush, Order::Gesture, Order::Place,
                              Order::Loop, Order::Snap, Order::SleepIn, Order::Asleep, Order::Shift, Order::Effect,
                              Order::LineSoon, Order::Shape, Order::Resend, Order::Height, Order::CloseRoom,
                              Order::PairWindow>;

// The answer to an order: whether it was taken (the walker's event it caused, or a loop the body
// had), the walker's event, and the seconds of a clip.
struct Answer {
    bool taken = false;
    std::optional<Placement::Walker::Event> event;
    double seconds = 0;
};

// Where a part's orders go.
class Orders {
  public:
    virtual Answer apply(AnyOrder order) = 0;

  protected:
    ~Orders() = default;
};

} // namespace pelorix::Brain
