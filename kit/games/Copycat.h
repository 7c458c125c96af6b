#pragma once
// Copycat: the pet shows a row of moves and the user copies it with the pointer, in order. A copied
// row scores and the next is one move longer; the second miss of the game ends it.
#include "games/Games.h"
#include "protocol/Brain.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Games {

enum class Move { pet, tickle, poke, treat };

namespace COPYCAT {
inline constexpr int first = 3;        // moves of the first row
inline constexpr int most = 5;         // the longest row
inline constexpr double intro = 1.8;   // s
inline constexpr double show = 1.1;    // s per move shown
inline constexpr double after = 0.6;   // s after the last move is shown
inline constexpr double answer = 8;    // s allowed between two heard moves
inline constexpr double cheer = 1.8;   // s of the right phase
inline constexpr double again = 1.8;   // s of the wrong phase
inline constexpr int misses = 2;       // the miss that ends the game
} // namespace COPYCAT

// The sign that stands for each move when a row is written out, in move order.
inline constexpr std::array<std::string_view, 4> moveSigns{"\u270B", "\U0001FAB6", "\U0001F449", "\U0001F36A"};

// The move a gesture makes: a scratch counts as petting.
std::optional<Move> moveOf(std::string_view gesture);

// The row `from` grown to `count` moves, one draw per added move, no move following itself.
std::vector<Move> rowOf(int count, const Random& random, std::vector<Move> from);

struct Copycat {
    enum class Phase { intro, show, answer, right, wrong, end };
    enum class Heard { step, right, wrong };

    Phase phase = Phase::intro;
    int score = 0;
    int at = 0;
    std::vector<Move> row;
    double began = 0;
    double since = 0;
    double heardAt = 0;
    int misses = 0;
    std::optional<Move> lastRight;
    double nowShown = 0;
    std::vector<Cue> cues{Cue::start};
    Random random;
    int most = GAME::rounds;

    Copycat(double now, Random random, int most);

    // Moves of the row on view: in the show phase one more every COPYCAT::show seconds.
    int shown() const;
    std::optional<Heard> heard(std::string_view gesture, double at);
    Frame<Phase> step(double now);
    void delay(double by);

  private:
    void miss(double t);
};

} // namespace pelorix::Brain::Games

PELORIX_RAW_NAMES(pelorix::Brain::Games::Move, "pet", "tickle", "poke", "treat");
PELORIX_RAW_NAMES(pelorix::Brain::Games::Copycat::Phase, "intro", "show", "answer", "right", "wrong", "end");
PELORIX_RAW_NAMES(pelorix::Brain::Games::Copycat::Heard, "step", "right", "wrong");
