#pragma once
// What a feature part may read of the stage: the clock, the walker, the body, the window, what
// occupies the pet, the pet's state and the run mode, and the facts the running features show. Read-only;
// a part changes the stage only through its orders.
#include "core/Occupancy.h"
#include "core/Placement.h"
#include "core/StageFacts.h"
#include "protocol/Bridge.h"
#include "protocol/Kinds.h"

#include <optional>
#include <string_view>

namespace pelorix::Brain {

class Body;

class StageView {
  public:
    // The brain's clock, and seconds since 1970 on the wall clock.
    virtual double now() const = 0;
    virtual double wall() const = 0;
    virtual const std::optional<Placement::Walker>& walker() const = 0;
    virtual const Body& body() const = 0;
    virtual const Occupancy& occupancy() const = 0;
    // The state as decoded from the shell's text; absent when the text named no known state.
    virtual std::optional<PetState> state() const = 0;
    // The run mode of the shell's "init"; absent before it, or when it names no known mode.
    virtual std::optional<RunMode> mode() const = 0;
    virtual const std::optional<Bridge::ShellMessage::Init>& initial() const = 0;
    virtual bool reducedMotion() const = 0;
    // The clip the character's model plays for a slot; empty when it names none.
    virtual std::string_view clipName(std::string_view slot) const = 0;

    // The window: where the pet is drawn, its size, as placed and as asked.
    virtual std::optional<Placement::Drawn> drawnNow() const = 0;
    virtual const Placement::Size& size() const = 0;
    virtual double shownHeight() const = 0;
    virtual const WorldRect& windowRect() const = 0;
    virtual const std::optional<Placement::Window>& asked() const = 0;
    // The head as last drawn, in window points: the middle of it across and its top; absent before
    // the stage drew the pet (or when its drawing shows no head).
    struct Head {
        double x, top;
    };
    virtual std::optional<Head> drawnHead() const = 0;
    // The room a knock or a throw may fly in; none while something else holds the room.
    struct Room {
        double left, right, top;
    };
    virtual std::optional<Room> knockRoom() const = 0;

    // What the running features show one another, as of now.
    virtual StageFacts facts() const = 0;

  protected:
    ~StageView() = default;
};

} // namespace pelorix::Brain
