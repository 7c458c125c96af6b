#pragma once
// The two-player games with the friend, as the Together controller runs them: asking and answering,
// the picks of Choice spar, the ball of Ball pass between the two pets, and what the stage is told
// of each. The games' rules are the framework's GameRoom; this piece sends its messages over the
// link, draws the ball on the stage and keeps what the screens show of the game.
//
// Owned by Together and reached through `Together::games()`. Main-thread only.
#include "protocol/ShellText.h"
#include "together/GameRoom.h"
#include "together/TogetherCore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pelorix {

class TogetherLink;
class TogetherSession;

class TogetherGames {
  public:
    TogetherGames(TogetherCore& core, TogetherLink& link, TogetherSession& session)
        : core_(core), link_(link), session_(session) {}
    TogetherGames(const TogetherGames&) = delete;
    TogetherGames& operator=(const TogetherGames&) = delete;

    void ask(GameRoom::Game game);
    void answer(bool yes);
    void pick(const std::string& move);
    void quit();

    const GameRoom& room() const { return room_; }

    // ---- What the screens show, as last published ----
    const GameRoom::Phase& game() const { return game_; }
    const std::optional<GameRoom::Round>& lastRound() const { return lastRound_; }
    const std::optional<GameRoom::End>& gameEnd() const { return gameEnd_; }

    // ---- What the other pieces and the controller ask of the games ----
    void tick(std::int64_t now);
    void received(const PartnerMessage& message, std::int64_t now);
    // A poke on the own pet while the friend's ball is coming catches it; false: no ball was coming.
    bool caught();
    // Together mode ended: a game in play ends with it.
    void cut();
    // The stage was made again: the ball is drawn where it is.
    void showBall();
    std::optional<std::int64_t> nextWake() const { return room_.nextWake(); }
    // A new Together session: how the last game ended is no longer news.
    void forgetLast();

  private:

    void act(const GameRoom::Outputs& outputs, bool partnerMissed);
    void duo(ShellText::Duo what, std::int64_t ms, const std::string& height, const std::string& outcome);

    TogetherCore& core_;
    TogetherLink& link_;
    TogetherSession& session_;
    GameRoom room_;
    GameRoom::Phase game_ = GameRoom::Off{};
    std::optional<GameRoom::Round> lastRound_;
    std::optional<GameRoom::End> gameEnd_;
};

} // namespace pelorix
