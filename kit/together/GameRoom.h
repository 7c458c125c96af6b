#pragma once
// At most one two-player game at a time between the paired users: the invitation and its answer, the
// game's life, its timers and how it ends. Two games run in it: the choice game, a best-of contest of
// hidden moves (each side commits to its move with a salted digest before either reveals), and the
// ball game, a rally of throws and catches. A plain value like the Together mode: it reads no clock,
// takes the owner's monotonic time in milliseconds and answers outputs in order. Both sides run the
// same room and decide every result locally from the same information. Anything it cannot use is
// ignored and leaves it unchanged.
#include "pairing/PartnerMessage.h"
#include "platform/RawEnum.h"
#include "together/TogetherMode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix {

class GameRoom {
  public:
    // How long an invitation stays open, on both sides.
    static constexpr std::int64_t askMs = 30000;
    // A running game without activity for this long is broken off.
    static constexpr std::int64_t idleMs = 60000;
    // Rounds a side must win to win the choice game, and the most rounds it has.
    static constexpr int winsNeeded = 2;
    static constexpr int maxTurns = 9;
    // The salt of a commitment and the digest bytes the commitment keeps.
    static constexpr std::size_t saltBytes = 16;
    static constexpr std::size_t commitmentBytes = 16;
    // The highest rally number a throw may carry.
    static constexpr int maxRally = 9999;
    // How long a caught ball is held before it is thrown back.
    static constexpr std::int64_t holdMs = 900;
    // From the start of the ball game to the lead's serve.
    static constexpr std::int64_t serveMs = 1500;
    // How long after the ball's arrival a catch still counts.
    static constexpr std::int64_t lateMs = 500;
    // Flight times by the throw's speed.
    static constexpr std::int64_t fastFlightMs = 1100;
    static constexpr std::int64_t midFlightMs = 1600;
    static constexpr std::int64_t slowFlightMs = 2200;
    // The rally numbers from which the automatic throw goes at mid and at fast speed.
    static constexpr int midFrom = 3;
    static constexpr int fastFrom = 8;

    enum class Game { choice, ball };
    enum class Side { lead, follow };
    enum class Outcome { win, loss, tie };

    struct Round {
        int turn = 1;
        std::string mine;
        std::string theirs;
        Outcome outcome = Outcome::tie;
        friend bool operator==(const Round&, const Round&) = default;
    };

    // The running choice game.
    struct Choice {
        int turn = 1;
        std::vector<Round> rounds;
        std::optional<std::string> picked;
        std::vector<std::uint8_t> salt;
        std::optional<std::string> theirHash;

        int wins() const;
        int losses() const;
        bool theyPicked() const { return theirHash.has_value(); }
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // The running ball game.
    struct Ball {
        // The partner's throw is in the air towards this side.
        struct Coming {
            std::string speed;
            std::string height;
            friend bool operator==(const Coming&, const Coming&) = default;
        };
        struct Here {
            friend bool operator==(const Here&, const Here&) = default;
        };
        struct There {
            friend bool operator==(const There&, const There&) = default;
        };
        using Place = std::variant<Coming, Here, There>;

        Place place = There{};
        // Here: when the held ball is thrown; coming: when it arrives.
        std::int64_t dueMs = 0;
        // The rally number of the next throw this side expects or makes.
        int next = 0;

        int rally() const { return next > 1 ? next - 1 : 0; }
        friend bool operator==(const Ball&, const Ball&) = default;
    };

    struct Asking {
        std::string n;
        Game game = Game::choice;
        std::int64_t untilMs = 0;
        friend bool operator==(const Asking&, const Asking&) = default;
    };
    struct Asked {
        std::string n;
        Game game = Game::choice;
        std::int64_t untilMs = 0;
        friend bool operator==(const Asked&, const Asked&) = default;
    };
    struct ChoicePlay {
        std::string n;
        Side side = Side::lead;
        Choice choice;
        friend bool operator==(const ChoicePlay&, const ChoicePlay&) = default;
    };
    struct BallPlay {
        std::string n;
        Side side = Side::lead;
        Ball ball;
        friend bool operator==(const BallPlay&, const BallPlay&) = default;
    };
    struct Off {
        friend bool operator==(const Off&, const Off&) = default;
    };
    using Phase = std::variant<Asking, Asked, ChoicePlay, BallPlay, Off>;

    // How a game or an invitation ended; `rally` only for the ball game's end.
    struct End {
        enum class Kind { rally, won, lost, tie, quit, declined, noAnswer, partnerQuit, cut, badMove, update };
        Kind kind = Kind::quit;
        int rally = 0;
        static End of(Kind kind) { return {kind, 0}; }
        static End rallied(int reached) { return {Kind::rally, reached}; }
        friend bool operator==(const End&, const End&) = default;
    };

    using Send = TogetherMode::Send;
    struct Started {
        Game game = Game::choice;
        Side side = Side::lead;
        friend bool operator==(const Started&, const Started&) = default;
    };
    struct BallIn {
        std::string speed;
        std::string height;
        friend bool operator==(const BallIn&, const BallIn&) = default;
    };
    struct Over {
        End end;
        friend bool operator==(const Over&, const Over&) = default;
    };
    struct Caught {
        friend bool operator==(const Caught&, const Caught&) = default;
    };
    using Output = std::variant<Send, Started, Round, BallIn, Over, Caught>;
    using Outputs = std::vector<Output>;

    const Phase& phase() const { return phase_; }
    bool playing() const {
        return std::holds_alternative<ChoicePlay>(phase_) || std::holds_alternative<BallPlay>(phase_);
    }
    std::int64_t lastMs() const { return lastMs_; }
    std::optional<std::int64_t> nextWake() const;

    std::optional<Send> ask(Game game, bool togetherOn) const;
    void sent(const Send& send, const std::string& n, std::int64_t at);
    Outputs answer(bool yes, std::int64_t at);
    Outputs end();
    Outputs cut();
    Outputs tick(std::int64_t at);
    Outputs received(const PartnerMessage& message, std::int64_t at);

    Outputs pick(std::string_view move, std::span<const std::uint8_t> salt, std::int64_t at);
    Outputs throwBall(std::string_view speed, std::string_view height, std::int64_t at);
    Outputs caught(std::int64_t at);
    Outputs missed();

    // The commitment to a move: 32 lowercase hex digits of the first 16 bytes of SHA-256 over the
    // choice label, the game's number, the turn, the picking side and the move (each followed by a
    // zero byte) and the salt.
    static std::string commitment(std::string_view game, int turn, Side side, std::string_view move,
                                  std::span<const std::uint8_t> salt);
    static Outcome outcome(std::string_view mine, std::string_view theirs);
    static const std::vector<std::string>& speeds();
    static const std::vector<std::string>& heights();
    static std::int64_t flightMs(std::string_view speed);
    // Speed and height of the room's own throw with rally number r.
    static std::pair<std::string, std::string> autoThrow(int r);

    friend bool operator==(const GameRoom&, const GameRoom&) = default;

  private:
    void start(const std::string& n, Game game, Side side, std::int64_t at);
    Outputs stop(const std::string& n, End end);
    Outputs invited(const PartnerMessage& message, const std::string& n, std::int64_t at);
    Outputs commitReceived(const PartnerMessage& message, std::int64_t at);
    Outputs revealReceived(const PartnerMessage& message, std::int64_t at);
    Outputs throwReceived(const PartnerMessage& message, std::int64_t at);
    Outputs missReceived(const PartnerMessage& message);
    Outputs ballDue(std::int64_t at);

    Phase phase_ = Off{};
    std::int64_t lastMs_ = 0;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::GameRoom::Game, "choice", "ball");
PELORIX_RAW_NAMES(pelorix::GameRoom::Side, "lead", "follow");
PELORIX_RAW_NAMES(pelorix::GameRoom::Outcome, "win", "loss", "tie");
PELORIX_RAW_NAMES(pelorix::GameRoom::End::Kind, "rally", "won", "lost", "tie", "quit", "declined", "noAnswer",
                  "partnerQuit", "cut", "badMove", "update");
