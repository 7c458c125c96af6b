/*
 * Runs one game between two partners as a state machine: `phase_` holds the current state with its
 * data, `lastMs_` the last activity in a game. The owner feeds in user actions, partner messages
 * and ticks, carries out the returned outputs in order and ticks again at `nextWake`. An
 * invitation goes from `ask` through `sent` to Asking here and Asked at the partner, and `start`
 * then puts each side into the game. Input that doesn't fit the phase, number, turn or rally is
 * dropped without outputs, so repeated and outdated messages fall away.
 */
#include "together/GameRoom.h"

#include "pairing/Crypto.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"
#include "platform/NumberText.h"
#include "together/Millis.h"
#include "together/WireFields.h"

#include <algorithm>

namespace pelorix {

namespace {

using WireFields::integer;
using WireFields::text;

// The number of the invitation an open phase or running game belongs to; none when off.
const std::string* numberOf(const GameRoom::Phase& phase) {
    // The pointer refers into the phase itself and dangles once the phase is replaced, so copy the
    // string if it is needed after that.
    return std::visit(
        [](const auto& p) -> const std::string* {
            if constexpr (requires { p.n; })
                return &p.n;
            else
                return nullptr;
        },
        phase);
}

// The moves form a circle: pounce beats swat, swat beats dodge, dodge beats pounce. A move outside
// it beats nothing.
bool beats(std::string_view mine, std::string_view theirs) {
    return (mine == "pounce" && theirs == "swat") || (mine == "swat" && theirs == "dodge") ||
           (mine == "dodge" && theirs == "pounce");
}

GameRoom::Send gameSend(std::string t, const std::string& n) {
    return {std::move(t), {{"re", text(n)}}};
}

// Needs a picked move, which is dereferenced unchecked; both callers make sure of it first.
GameRoom::Send reveal(const GameRoom::ChoicePlay& play) {
    const auto& choice = play.choice;
    return {"choice.show",
            {{"re", text(play.n)},
             {"turn", integer(choice.turn)},
             {"move", text(*choice.picked)},
             {"salt", text(WireBytes::hex(choice.salt))}}};
}

GameRoom::Side otherSide(GameRoom::Side side) {
    return side == GameRoom::Side::lead ? GameRoom::Side::follow : GameRoom::Side::lead;
}

bool oneOf(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

int GameRoom::Choice::wins() const {
    return static_cast<int>(
        std::count_if(rounds.begin(), rounds.end(), [](const Round& r) { return r.outcome == Outcome::win; }));
}

int GameRoom::Choice::losses() const {
    return static_cast<int>(
        std::count_if(rounds.begin(), rounds.end(), [](const Round& r) { return r.outcome == Outcome::loss; }));
}

std::string GameRoom::commitment(std::string_view game, int turn, Side side, std::string_view move,
                                 std::span<const std::uint8_t> salt) {
    // The zero bytes keep neighbouring fields apart: without them game "a1" with turn 1 and game
    // "a" with turn 11 would both begin "a11". The side is included so that the same move and salt
    // give different digests for lead and follow.
    std::string fields(game);
    fields += '\0';
    NumberText::appendInteger(fields, turn);
    fields += '\0';
    fields += rawValue(side);
    fields += '\0';
    fields += move;
    fields += '\0';
    const auto label = Wire::bytes(Wire::Label::choice);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fields.data());
    const auto digest = Crypto::sha256({label, std::span<const std::uint8_t>(bytes, fields.size()), salt});
    return WireBytes::hex(std::span<const std::uint8_t>(digest.data(), commitmentBytes));
}

GameRoom::Outcome GameRoom::outcome(std::string_view mine, std::string_view theirs) {
    if (mine == theirs) return Outcome::tie;
    return beats(mine, theirs) ? Outcome::win : Outcome::loss;
}

// Slowest first, because `autoThrow` picks from this list by index.
const std::vector<std::string>& GameRoom::speeds() {
    static const std::vector<std::string> list{"slow", "mid", "fast"};
    return list;
}

const std::vector<std::string>& GameRoom::heights() {
    static const std::vector<std::string> list{"low", "mid", "high"};
    return list;
}

std::int64_t GameRoom::flightMs(std::string_view speed) {
    if (speed == "fast") return fastFlightMs;
    if (speed == "mid") return midFlightMs;
    return slowFlightMs;
}

std::pair<std::string, std::string> GameRoom::autoThrow(int r) {
    const std::string& speed = r < midFrom ? speeds()[0] : r < fastFrom ? speeds()[1] : speeds()[2];
    // The remainder of a negative number is negative in C++, so 3 is added to keep the index
    // within 0 to 2. For r = 4 the speed is "mid" and the index 1, height "mid"; r = -1 gives
    // index 2.
    const int at = ((r % 3) + 3) % 3;
    return {speed, heights()[static_cast<std::size_t>(at)]};
}

std::optional<std::int64_t> GameRoom::nextWake() const {
    if (const auto* asking = std::get_if<Asking>(&phase_)) return asking->untilMs;
    if (const auto* asked = std::get_if<Asked>(&phase_)) return asked->untilMs;
    if (std::holds_alternative<ChoicePlay>(phase_)) return Millis::plus(lastMs_, idleMs);
    if (const auto* play = std::get_if<BallPlay>(&phase_)) {
        const Ball& ball = play->ball;
        if (std::holds_alternative<Ball::Here>(ball.place)) return ball.dueMs;
        // One millisecond past the grace time, because a catch at exactly `dueMs` + `lateMs` still
        // counts and `ballDue` would do nothing yet.
        if (std::holds_alternative<Ball::Coming>(ball.place)) return Millis::plus(ball.dueMs, lateMs + 1);
        return Millis::plus(lastMs_, idleMs);
    }
    return std::nullopt;
}

// Leaves the phase alone, because the invitation has no number yet. The owner sends the message
// and reports its number through `sent`, which opens the invitation.
std::optional<GameRoom::Send> GameRoom::ask(Game game, bool togetherOn) const {
    if (!togetherOn || !std::holds_alternative<Off>(phase_)) return std::nullopt;
    return Send{"game.ask", {{"game", text(rawValue(game))}}};
}

void GameRoom::sent(const Send& send, const std::string& n, std::int64_t at) {
    // The phase is tested again, since an invitation from the partner may have arrived between
    // `ask` and this call.
    if (send.t != "game.ask" || !std::holds_alternative<Off>(phase_)) return;
    const auto found = send.fields.find("game");
    if (found == send.fields.end()) return;
    const auto* name = std::get_if<std::string>(&found->second);
    const auto game = name ? fromRaw<Game>(*name) : std::nullopt;
    if (game) phase_ = Asking{n, *game, Millis::plus(at, askMs)};
}

void GameRoom::start(const std::string& n, Game game, Side side, std::int64_t at) {
    if (game == Game::choice) {
        phase_ = ChoicePlay{n, side, Choice{}};
    } else {
        Ball ball;
        // The lead holds the ball and serves when `dueMs` comes. For the follower `dueMs` has no
        // meaning until a throw arrives and sets it.
        ball.place = side == Side::lead ? Ball::Place{Ball::Here{}} : Ball::Place{Ball::There{}};
        ball.dueMs = Millis::plus(at, serveMs);
        phase_ = BallPlay{n, side, ball};
    }
    lastMs_ = at;
}

// Only this side's user learns the exact end. The partner's room gets a plain "game.end" and
// reports partnerQuit, even if the end here was badMove or update.
GameRoom::Outputs GameRoom::stop(const std::string& n, End end) {
    Outputs out{gameSend("game.end", n), Over{end}};
    phase_ = Off{};
    return out;
}

GameRoom::Outputs GameRoom::answer(bool yes, std::int64_t at) {
    const auto* asked = std::get_if<Asked>(&phase_);
    if (!asked) return {};
    // A copy, because `start` replaces the phase that `asked` points into.
    const Asked invitation = *asked;
    // An answer at exactly `untilMs` is already too late. Nothing is sent for it: the asking side
    // closes the invitation by its own timer.
    if (at >= invitation.untilMs) {
        phase_ = Off{};
        return {Over{End::of(End::Kind::noAnswer)}};
    }
    if (!yes) {
        phase_ = Off{};
        return {gameSend("game.no", invitation.n)};
    }
    start(invitation.n, invitation.game, Side::follow, at);
    return {gameSend("game.ok", invitation.n), Started{invitation.game, Side::follow}};
}

// An invitation still waiting for this user's answer is declined without an Over. One this side
// sent is withdrawn with "game.end", the same message that ends a running game.
GameRoom::Outputs GameRoom::end() {
    if (const auto* asked = std::get_if<Asked>(&phase_)) {
        Outputs out{gameSend("game.no", asked->n)};
        phase_ = Off{};
        return out;
    }
    const std::string* n = numberOf(phase_);
    if (!n) return {};
    return stop(std::string(*n), End::of(End::Kind::quit));
}

// Sends nothing to the partner, unlike `end`. An invitation the user had not answered disappears
// without an output.
GameRoom::Outputs GameRoom::cut() {
    if (std::holds_alternative<Off>(phase_)) return {};
    const bool asked = std::holds_alternative<Asked>(phase_);
    phase_ = Off{};
    if (asked) return {};
    return {Over{End::of(End::Kind::cut)}};
}

GameRoom::Outputs GameRoom::ballDue(std::int64_t at) {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play) return {};
    Ball& ball = play->ball;
    if (std::holds_alternative<Ball::Here>(ball.place) && at >= ball.dueMs) {
        const auto [speed, height] = autoThrow(ball.next);
        // A refused throw leaves the phase untouched, so `play` and `ball` are still valid below.
        // That happens after the partner's throw 9999 is caught: `next` is then 10000, and the
        // game ends with a rally of 9999.
        Outputs out = throwBall(speed, height, at);
        if (!out.empty()) return out;
        // Only a rally past the limit refuses the throw: the game ends at the number reached.
        return stop(std::string(play->n), End::rallied(ball.rally()));
    }
    if (std::holds_alternative<Ball::Coming>(ball.place) && at > Millis::plus(ball.dueMs, lateMs)) return missed();
    return {};
}

GameRoom::Outputs GameRoom::tick(std::int64_t at) {
    // The ball's deadlines come before the idle check, so a tick that arrives very late still ends
    // an uncaught ball as a miss with its rally, not as a cut.
    if (Outputs out = ballDue(at); !out.empty()) return out;
    if (const auto* asking = std::get_if<Asking>(&phase_)) {
        if (at < asking->untilMs) return {};
        phase_ = Off{};
        return {Over{End::of(End::Kind::noAnswer)}};
    }
    if (const auto* asked = std::get_if<Asked>(&phase_)) {
        // The user never answered, so the invitation closes without an Over; the asking side
        // reports noAnswer from its own timer.
        if (at >= asked->untilMs) phase_ = Off{};
        return {};
    }
    if (playing() && Millis::minus(at, lastMs_) >= idleMs) return stop(std::string(*numberOf(phase_)), End::of(End::Kind::cut));
    return {};
}

GameRoom::Outputs GameRoom::invited(const PartnerMessage& message, const std::string& n, std::int64_t at) {
    const auto name = message.string("game");
    const auto game = name ? fromRaw<Game>(*name) : std::nullopt;
    const bool off = std::holds_alternative<Off>(phase_);
    if (!message.unknownIds().empty() || !game) {
        // A newer partner's game: refuse it, and tell the user an update is needed.
        if (off) return {gameSend("game.no", n), Over{End::of(End::Kind::update)}};
        return {};
    }
    if (off) {
        phase_ = Asked{n, *game, Millis::plus(at, askMs)};
        return {};
    }
    // The numbers are compared as text, so "10" sorts before "9". If this side asked with "b" and
    // the partner with "a", this side drops its own invitation and follows in "a"; the partner
    // sees that "b" sorts later, ignores it and keeps waiting for the "game.ok".
    if (const auto* asking = std::get_if<Asking>(&phase_); asking && n != asking->n && n < asking->n) {
        // Both invited at once: the invitation whose number sorts first wins on both sides.
        start(n, *game, Side::follow, at);
        return {gameSend("game.ok", n), Started{*game, Side::follow}};
    }
    return {};
}

GameRoom::Outputs GameRoom::received(const PartnerMessage& message, std::int64_t at) {
    const std::string& t = message.t();
    const std::string n = message.string("n").value_or("");
    const auto re = message.string("re");
    if (t == "game.ask") return invited(message, n, at);
    if (t == "game.ok") {
        const auto* asking = std::get_if<Asking>(&phase_);
        // A message without "re" compares unequal to any number and is ignored too. After the
        // deadline the phase stays as it is, and the next `tick` reports noAnswer.
        if (!asking || re != asking->n || at >= asking->untilMs) return {};
        const Asking invitation = *asking;
        start(invitation.n, invitation.game, Side::lead, at);
        return {Started{invitation.game, Side::lead}};
    }
    if (t == "game.no") {
        const auto* asking = std::get_if<Asking>(&phase_);
        if (!asking || re != asking->n) return {};
        phase_ = Off{};
        return {Over{End::of(End::Kind::declined)}};
    }
    // From here on a message has to name the current invitation or game, which keeps leftovers of
    // an earlier game out of this one.
    const std::string* number = numberOf(phase_);
    if (!number || re != *number) return {};
    if (t == "game.end") {
        const bool asked = std::holds_alternative<Asked>(phase_);
        phase_ = Off{};
        // The partner withdrew an invitation this user had not answered, so no game has ended and
        // there is nothing to report.
        if (asked) return {};
        return {Over{End::of(End::Kind::partnerQuit)}};
    }
    if (t == "choice.pick") return commitReceived(message, at);
    if (t == "choice.show") return revealReceived(message, at);
    if (t == "ball.throw") return throwReceived(message, at);
    if (t == "ball.miss") return missReceived(message);
    return {};
}

GameRoom::Outputs GameRoom::pick(std::string_view move, std::span<const std::uint8_t> salt, std::int64_t at) {
    auto* play = std::get_if<ChoicePlay>(&phase_);
    if (!play) return {};
    Choice& choice = play->choice;
    // One pick per turn: the commitment is already out, and a second move would no longer match
    // it. The caller supplies the salt, which has to be hard to guess, since with so few possible
    // moves the partner could otherwise try each against the digest.
    if (choice.picked || salt.size() != saltBytes || !WireFields::listed("moves", move)) return {};
    choice.picked = std::string(move);
    choice.salt.assign(salt.begin(), salt.end());
    lastMs_ = at;
    Outputs out{Send{"choice.pick",
                     {{"re", text(play->n)},
                      {"turn", integer(choice.turn)},
                      {"hash", text(commitment(play->n, choice.turn, play->side, move, salt))}}}};
    // The reveal goes out only once both commitments are held.
    if (choice.theirHash) out.emplace_back(reveal(*play));
    return out;
}

GameRoom::Outputs GameRoom::commitReceived(const PartnerMessage& message, std::int64_t at) {
    auto* play = std::get_if<ChoicePlay>(&phase_);
    if (!play) return {};
    Choice& choice = play->choice;
    const auto turn = message.integer("turn");
    const auto hash = message.string("hash");
    // The first commitment of a turn stands; accepting another would let the partner change the
    // move after seeing this side's reveal. One for the next turn is dropped while this turn is
    // open, so messages need to arrive in the order they were sent.
    if (turn != choice.turn || choice.theirHash || !hash) return {};
    choice.theirHash = *hash;
    lastMs_ = at;
    // If this side has not picked yet, the reveal waits and `pick` sends it right after its own
    // commitment.
    if (choice.picked) return {reveal(*play)};
    return {};
}

GameRoom::Outputs GameRoom::revealReceived(const PartnerMessage& message, std::int64_t at) {
    auto* play = std::get_if<ChoicePlay>(&phase_);
    if (!play) return {};
    Choice& choice = play->choice;
    const auto turn = message.integer("turn");
    const auto move = message.string("move");
    const auto saltText = message.string("salt");
    const auto salt = saltText ? WireBytes::fromHex(*saltText, saltBytes) : std::nullopt;
    // With both the hash and the own pick present, this side's reveal has already gone out, so the
    // round can be settled at once. A repeated reveal fails the turn test, because the turn has
    // moved on.
    if (turn != choice.turn || !choice.theirHash || !choice.picked || !move || !salt) return {};
    const std::string n = play->n;
    // Has to come before the outcome is taken: a move this version doesn't know beats nothing and
    // is beaten by nothing, so `outcome` would simply call it a loss.
    if (!message.unknownIds().empty()) return stop(n, End::of(End::Kind::update));
    // The digest is rebuilt from the partner's side, as the partner computed it, and has to match
    // the commitment received before the reveal.
    if (commitment(n, choice.turn, otherSide(play->side), *move, *salt) != *choice.theirHash)
        return stop(n, End::of(End::Kind::badMove));
    const Round round{choice.turn, *choice.picked, *move, outcome(*choice.picked, *move)};
    choice.rounds.push_back(round);
    lastMs_ = at;
    const int wins = choice.wins();
    const int losses = choice.losses();
    // Ties use up turns without bringing anyone closer to winning. Win, tie, win ends after turn
    // 3; one win and eight ties end after turn 9, and the single win decides.
    if (wins < winsNeeded && losses < winsNeeded && choice.turn < maxTurns) {
        choice.turn += 1;
        // The pick and the hash of the old turn have to go, or `pick` and `commitReceived` would
        // refuse those of the new one.
        choice.picked.reset();
        choice.salt.clear();
        choice.theirHash.reset();
        return {round};
    }
    // This destroys the game that `play` and `choice` refer to; `round`, `wins` and `losses` were
    // copied out beforehand.
    phase_ = Off{};
    const auto result = wins > losses ? End::Kind::won : wins < losses ? End::Kind::lost : End::Kind::tie;
    return {round, Over{End::of(result)}};
}

GameRoom::Outputs GameRoom::throwBall(std::string_view speed, std::string_view height, std::int64_t at) {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play) return {};
    Ball& ball = play->ball;
    // The held ball may be thrown before `dueMs`; that time only triggers the automatic throw. A
    // refusal changes nothing, which `ballDue` relies on.
    if (!std::holds_alternative<Ball::Here>(ball.place) || !oneOf(speeds(), speed) || !oneOf(heights(), height) ||
        ball.next > maxRally)
        return {};
    Outputs out{Send{"ball.throw",
                     {{"re", text(play->n)},
                      {"rally", integer(ball.next)},
                      {"speed", text(speed)},
                      {"height", text(height)}}}};
    ball.place = Ball::There{};
    // Now the number expected from the partner. The lead serves 0 and waits for 1, the follower
    // answers with 1 and waits for 2, so both count one shared rally.
    ball.next += 1;
    lastMs_ = at;
    return out;
}

GameRoom::Outputs GameRoom::throwReceived(const PartnerMessage& message, std::int64_t at) {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play) return {};
    Ball& ball = play->ball;
    const auto rally = message.integer("rally");
    const auto speed = message.string("speed");
    const auto height = message.string("height");
    // The number has to be exactly the expected one, so a repeated or skipped throw is ignored.
    if (!std::holds_alternative<Ball::There>(ball.place) || rally != ball.next || !speed || !height ||
        *rally > maxRally)
        return {};
    ball.place = Ball::Coming{*speed, *height};
    // The flight is timed from the arrival of the message, so a slow connection takes nothing from
    // the time to catch.
    ball.dueMs = Millis::plus(at, flightMs(*speed));
    ball.next = static_cast<int>(*rally) + 1;
    lastMs_ = at;
    return {BallIn{*speed, *height}};
}

GameRoom::Outputs GameRoom::caught(std::int64_t at) {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play || !std::holds_alternative<Ball::Coming>(play->ball.place)) return {};
    Ball& ball = play->ball;
    // A catch that comes too late is handled as the miss, so the result is the same whether this
    // call or `tick` notices it first. A fast throw received at 10000 is due at 11100 and can be
    // caught up to 11600.
    if (at > Millis::plus(ball.dueMs, lateMs)) return missed();
    ball.place = Ball::Here{};
    ball.dueMs = Millis::plus(at, holdMs);
    lastMs_ = at;
    return {Caught{}};
}

GameRoom::Outputs GameRoom::missed() {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play || !std::holds_alternative<Ball::Coming>(play->ball.place)) return {};
    // The throw that was missed: after receiving number 4, `next` is 5 and this gives 4. A missed
    // serve gives 0.
    const int reached = play->ball.rally();
    Outputs out{Send{"ball.miss", {{"re", text(play->n)}, {"rally", integer(reached)}}},
                Over{End::rallied(reached)}};
    phase_ = Off{};
    return out;
}

GameRoom::Outputs GameRoom::missReceived(const PartnerMessage& message) {
    auto* play = std::get_if<BallPlay>(&phase_);
    if (!play) return {};
    const auto rally = message.integer("rally");
    // Only the side that threw last can be told of a miss, and only for that throw: after throwing
    // 4 its `next` is 5, which matches a reported 4. Both sides then end with the same rally.
    if (!std::holds_alternative<Ball::There>(play->ball.place) || !rally || *rally < 0 ||
        play->ball.next != *rally + 1)
        return {};
    phase_ = Off{};
    return {Over{End::rallied(static_cast<int>(*rally))}};
}

} // namespace pelorix
