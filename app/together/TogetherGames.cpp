/*
 * Feeds the player's actions, the friend's messages and the clock into one GameRoom and carries
 * out the outputs it hands back. Apart from ask() and the two methods that leave the room alone,
 * the entry points pass the room's outputs to act(), which sends over the link, draws on the stage
 * and copies the room's phase into game_ for the screens. ask() sends its message itself and tells
 * the room afterwards.
 */
#include "together/TogetherGames.h"

#include "together/TogetherLink.h"
#include "together/TogetherSession.h"

namespace pelorix {

namespace {

std::string_view outcomeName(GameRoom::Outcome outcome) { return rawValue(outcome); }

} // namespace

void TogetherGames::ask(GameRoom::Game game) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    if (!link_.canSend()) {
        session_.setNote(TogetherMode::Note::notDelivered);
        session_.sync();
        return;
    }
    const auto message = room_.ask(game, session_.mode().isOn() && !session_.mode().settings().paused);
    if (!message) return;
    const auto n = link_.sendActed(message->t, message->fields, now);
    if (!n) return;
    // The room learns of the request only once the link has returned an id for it; a failed send
    // leaves the room, the last round and the last ending as they were.
    room_.sent(*message, *n, now);
    lastRound_.reset();
    gameEnd_.reset();
    game_ = room_.phase();
    core_.schedule();
}

void TogetherGames::answer(bool yes) {
    TogetherCore::Batch batch(core_);
    act(room_.answer(yes, core_.host().now()), false);
}

void TogetherGames::pick(const std::string& move) {
    TogetherCore::Batch batch(core_);
    const auto salt = core_.host().randomBytes(GameRoom::saltBytes);
    act(room_.pick(move, salt, core_.host().now()), false);
}

void TogetherGames::quit() {
    TogetherCore::Batch batch(core_);
    act(room_.end(), false);
}

void TogetherGames::tick(std::int64_t now) { act(room_.tick(now), false); }

void TogetherGames::received(const PartnerMessage& message, std::int64_t now) {
    // The friend's miss is flagged here because the room's outputs do not carry it, and act()
    // draws the missed ball when the rally ends.
    act(room_.received(message, now), message.t() == "ball.miss");
}

bool TogetherGames::caught() {
    // The place is checked before room_.caught() changes the phase; on false the room is
    // untouched.
    const auto* ball = std::get_if<GameRoom::BallPlay>(&room_.phase());
    if (!ball || !std::holds_alternative<GameRoom::Ball::Coming>(ball->ball.place)) return false;
    act(room_.caught(core_.host().now()), false);
    return true;
}

void TogetherGames::cut() { act(room_.cut(), false); }

void TogetherGames::forgetLast() {
    gameEnd_.reset();
    lastRound_.reset();
}

void TogetherGames::showBall() {
    if (const auto* ball = std::get_if<GameRoom::BallPlay>(&room_.phase()); ball && core_.hasStage()) {
        // A ball still on its way here is drawn as the friend's, since only Here counts as held.
        const bool held = std::holds_alternative<GameRoom::Ball::Here>(ball->ball.place);
        duo(held ? ShellText::Duo::hold : ShellText::Duo::theirs, 0, "mid", "none");
    }
}

void TogetherGames::duo(ShellText::Duo what, std::int64_t ms, const std::string& height, const std::string& outcome) {
    core_.toStage(ShellText::duo(what, ms, height, outcome));
}

// Carries out the outputs in order. The list is scanned for an own miss first, so an ending is
// drawn right wherever the miss stands in it.
void TogetherGames::act(const GameRoom::Outputs& outputs, bool partnerMissed) {
    TogetherCore::Batch batch(core_);
    // Without outputs the phase may still have changed, so it is published and the timer set anew.
    if (outputs.empty()) {
        game_ = room_.phase();
        core_.schedule();
        return;
    }
    const std::int64_t now = core_.host().now();
    bool missed = partnerMissed;
    for (const auto& output : outputs)
        if (const auto* message = std::get_if<GameRoom::Send>(&output); message && message->t == "ball.miss")
            missed = true;
    bool failed = false;
    for (const auto& output : outputs) {
        if (const auto* message = std::get_if<GameRoom::Send>(&output)) {
            std::optional<std::string> n;
            if (link_.canSend()) n = link_.sendActed(message->t, message->fields, now);
            if (!n) {
                failed = true;
                // A failed send skips its own drawing, so an unsent throw never flies, but the
                // later outputs are still carried out.
                continue;
            }
            if (message->t == "ball.throw") {
                const auto speed = message->fields.find("speed");
                const auto height = message->fields.find("height");
                if (speed != message->fields.end() && height != message->fields.end()) {
                    const auto* speedText = std::get_if<std::string>(&speed->second);
                    const auto* heightText = std::get_if<std::string>(&height->second);
                    if (speedText && heightText)
                        duo(ShellText::Duo::throw_, GameRoom::flightMs(*speedText), *heightText, "none");
                }
            }
        } else if (const auto* started = std::get_if<GameRoom::Started>(&output)) {
            lastRound_.reset();
            gameEnd_.reset();
            session_.clearNote();
            if (started->game == GameRoom::Game::ball)
                duo(started->side == GameRoom::Side::lead ? ShellText::Duo::hold : ShellText::Duo::theirs, 0, "mid",
                    "none");
        } else if (const auto* round = std::get_if<GameRoom::Round>(&output)) {
            lastRound_ = *round;
            duo(ShellText::Duo::round, 0, "mid", std::string(outcomeName(round->outcome)));
        } else if (const auto* ball = std::get_if<GameRoom::BallIn>(&output)) {
            duo(ShellText::Duo::ballIn, GameRoom::flightMs(ball->speed), ball->height, "none");
        } else if (const auto* over = std::get_if<GameRoom::Over>(&output)) {
            gameEnd_ = over->end;
            // A rally of 3 ends with "tie", a rally of 0 and the other kinds of ending with
            // "none"; a miss is drawn before the end.
            std::string outcome = "none";
            if (over->end.kind == GameRoom::End::Kind::rally) {
                if (missed) duo(ShellText::Duo::missed, 0, "mid", "none");
                if (over->end.rally > 0) outcome = "tie";
            }
            duo(ShellText::Duo::end, 0, "mid", outcome);
        } else if (std::holds_alternative<GameRoom::Caught>(output)) {
            duo(ShellText::Duo::hold, 0, "mid", "none");
        }
    }
    // The room is cut only after the loop. The inner act() may fail to send too, and the test for
    // Off is what stops the recursion. The note follows, chosen by whether the link can still
    // send.
    if (failed && !std::holds_alternative<GameRoom::Off>(room_.phase())) {
        act(room_.cut(), false);
        session_.setNote(link_.canSend() ? TogetherMode::Note::notSent : TogetherMode::Note::notDelivered);
        session_.sync();
    }
    game_ = room_.phase();
    core_.schedule();
}

} // namespace pelorix
