/*
 * Answers a request for a game from the pet's present state, and turns a finished game's score
 * into the phase to report.
 */
#include "games/Games.h"

namespace pelorix::Brain::Games {

Answer gameAnswer(std::string_view mode, std::string_view state, bool standing, bool busy, bool scene,
                  bool sulking) {
    if (mode != "show" && mode != "hidden" && mode != "measure") return Answer::no;
    if (state != "idle" && state != "active") return Answer::no;
    if (standing && !busy && !scene && !sulking) return Answer::go;
    if (mode != "show") return Answer::no;
    // The scene is named before the sulking when both hold.
    if (scene) return Answer::scene;
    if (sulking) return Answer::sulk;
    return Answer::wait;
}

ActivityPhase outcome(int score) { return score <= 0 ? ActivityPhase::declined : ActivityPhase::done; }

} // namespace pelorix::Brain::Games
