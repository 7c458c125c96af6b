/*
 * Keeps the session's own state in step with its link: loads, hello and readiness are passed on to
 * the link, while motions and scores are recorded here. The motion state feeds reacting, which
 * tells whether the pet must stay awake.
 */
#include "pet/StageSession.h"

namespace pelorix {

namespace {

bool isShortReaction(const std::string& name) {
    return name == "eager" || name == "boop" || name == "shake" || name == "stretch" || name == "tremble";
}

} // namespace

void StageSession::loading(double now) {
    link.loading(now, loads);
    wait.begin(now);
}

void StageSession::reset() {
    readyAt.reset();
    motionPlaying = false;
}

std::vector<std::string> StageSession::hello(const StageMessage::Hello& hello, double now) {
    version = std::make_pair(hello.version, hello.three);
    return link.hello(now);
}

void StageSession::readied(const StageReady& ready, double now) {
    link.readied(ready);
    readyAt = now;
}

// The timer and the flag are independent. A "boop" at 10.0 sets the timer to 11.5, and an "idle"
// at 10.4 clears only the flag, so the pet still counts as reacting until 11.5.
void StageSession::motion(const StageMessage::Motion& motion, double now) {
    if (motion.name == "idle" || motion.name == "doze")
        motionPlaying = false;
    else if (isShortReaction(motion.name))
        reactingUntil = now + reactionSeconds;
    else
        motionPlaying = true;
}

void StageSession::scored(const StageMessage::Game& game) {
    // A later score replaces the earlier one for that game, even when it is lower.
    gameScores[std::string(rawValue(game.name))] = game.score;
}

} // namespace pelorix
