#pragma once
// What measurements and tests watch and steer inside a pet controller, all off in the system's own
// runs: the events and the wants it records, a state forced on it, and every stage message before
// it is handled. Kept off the controller's face: they are reached through `PetProbe(pet).hooks()`.
#include "pet/PetController.h"
#include "petlife/PetState.h"
#include "protocol/StageMessage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

struct PetHooks {
    struct Event {
        std::string name;
        double at = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };

    bool recordEvents = false;
    std::vector<Event> events;
    bool recordWants = false;
    std::vector<double> wantArrivals;
    std::optional<PetState> forcedState;
    // Told of every stage message before it is handled.
    std::function<void(const StageMessage&)> heard;
};

class PetProbe {
  public:
    explicit PetProbe(PetController& pet) : pet_(pet) {}
    PetHooks& hooks();

  private:
    PetController& pet_;
};

} // namespace pelorix
