#pragma once
// What the four solo games share: their names, the game-wide limits, the pet's answer to a request
// for a game, the cues through which a game tells the stage what just happened, and the result of
// one step of a game's rules.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <array>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Games {

// The solo games in their fixed order; the shell's "game" message names one of them.
inline constexpr std::array<SoloGame, 4> games{SoloGame::fetch, SoloGame::copycat, SoloGame::hide,
                                               SoloGame::bug};

namespace GAME {
// The longest a game lasts from its start, seconds of visible time.
inline constexpr double longest = 40;
// Successes that end a game: fetches, copied rows, hiding rounds.
inline constexpr int rounds = 3;
} // namespace GAME

// The pet's answer to a request for a game.
enum class Answer { go, wait, scene, sulk, no };

enum class Cue { start, chase, fetched, tired, bored, lost, cheer, again, right, yourTurn, out, vanish, stop, peek, found };

// One step of a game's rules: the phase after it, whether that is the end, the score and the cues
// raised since the previous step, oldest first.
template <class Phase> struct Frame {
    Phase phase{};
    bool done = false;
    int score = 0;
    std::vector<Cue> cues;

    friend bool operator==(const Frame&, const Frame&) = default;
};

// The answer rule: a free pet plays in every known mode, but only a shown pet waits, sulks or points
// to its scene; a pet asleep, hidden or in an unknown mode says no.
Answer gameAnswer(std::string_view mode, std::string_view state, bool standing, bool busy, bool scene,
                  bool sulking);

// The phase a finished game reports: a game without a success was declined.
ActivityPhase outcome(int score);

// Hands a record's gathered cues out in a frame and empties them; shared by every rule record.
template <class Phase, class Record> Frame<Phase> handOut(Record& record, Phase end) {
    Frame<Phase> frame{record.phase, record.phase == end, record.score, std::move(record.cues)};
    record.cues.clear();
    return frame;
}

// The cue of a game that ends on its own with this score.
inline Cue endingCue(int score) { return score > 0 ? Cue::cheer : Cue::bored; }

} // namespace pelorix::Brain::Games

PELORIX_RAW_NAMES(pelorix::Brain::Games::Answer, "go", "wait", "scene", "sulk", "no");
PELORIX_RAW_NAMES(pelorix::Brain::Games::Cue, "start", "chase", "fetched", "tired", "bored", "lost", "cheer", "again",
                  "right", "yourTurn", "out", "vanish", "stop", "peek", "found");
