#pragma once
// The shell's side of one stage session: the link with its leases and placement, the loads and how
// long the pet waits for them, the stage's hello and readiness, what it plays now and the scores of
// its games.
#include "pet/ReadyWait.h"
#include "protocol/StageInbox.h"
#include "protocol/StageLink.h"
#include "protocol/StageMessage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {

struct StageSession {
    StageLink link;
    StageInbox loads;
    ReadyWait wait;
    std::optional<std::pair<std::int64_t, std::string>> version;
    std::optional<double> readyAt;
    double reactingUntil = 0;
    bool motionPlaying = false;
    std::map<std::string, std::int64_t> gameScores;

    // A short reaction holds the pet awake this long after it began.
    static constexpr double reactionSeconds = 1.5;

    StageSession(RunMode mode, double petHeight, std::vector<WorldDisplay> displays)
        : link(mode, false, petHeight, std::move(displays)) {}

    bool ready() const { return link.ready().has_value(); }
    // A load begins now.
    void loading(double now);
    // The session ends (a new one begins, or the stage was lost): nothing is ready or playing.
    void reset();

    // The stage said hello; answers the texts that place it.
    std::vector<std::string> hello(const StageMessage::Hello& hello, double now);
    void readied(const StageReady& ready, double now);
    void motion(const StageMessage::Motion& motion, double now);
    // Whether what the stage plays keeps the pet awake at `now`.
    bool reacting(double now) const { return reactingUntil > now || motionPlaying; }
    // A game ended with its score.
    void scored(const StageMessage::Game& game);
};

} // namespace pelorix
