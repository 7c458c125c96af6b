#include "together/views/TogetherScreens.h"

#include "platform/Unicode.h"

#include <algorithm>

namespace pelorix::TogetherScreens {

// ---- Pairing window ----

std::string_view endingSentence(PairingWindow::Ending ending) {
    switch (ending) {
    case PairingWindow::Ending::declined: return "One of you said no, or closed the window.";
    case PairingWindow::Ending::expired: return "The code expired. Get a new one to try again.";
    case PairingWindow::Ending::interrupted: return "The connection was cut before you both said yes.";
    case PairingWindow::Ending::cutAfterCode:
        return "The connection was cut after the pictures were shown. If this happens again, someone may be "
               "interfering: pair only when you can compare the pictures with your friend directly.";
    case PairingWindow::Ending::wrongCode:
        return "That code did not work. Check it with your friend, or ask for a new one.";
    case PairingWindow::Ending::busy: return "The relay is busy. Try again in a few minutes.";
    case PairingWindow::Ending::needsUpdate: return "This version is too old to pair. Update the app first.";
    case PairingWindow::Ending::failed: break;
    }
    return "Pairing did not work. Check the connection and try again.";
}

std::string groupedCode(std::string_view code) {
    if (code.size() <= 4) return std::string(code);
    return std::string(code.substr(0, 4)) + " " + std::string(code.substr(4));
}

bool joinEnabled(std::string_view typed) {
    return typed.find_first_not_of(" \t") != std::string_view::npos;
}

Pairing pairing(const Together::Published& pub, bool relay, std::string_view typed) {
    Pairing shown;
    std::visit(
        [&](const auto& state) {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, PairingWindow::Idle>) {
                shown.step = Pairing::Step::start;
                shown.start = !relay ? Pairing::Start::notAvailable
                              : pub.paired ? Pairing::Start::alreadyPaired
                                           : Pairing::Start::pairing;
                shown.joinEnabled = shown.start == Pairing::Start::pairing && joinEnabled(typed);
                shown.warning = pub.interference;
            } else if constexpr (std::is_same_v<State, PairingWindow::Working>) {
                shown.step = Pairing::Step::waiting;
                shown.waitingText = "Connecting…";
            } else if constexpr (std::is_same_v<State, Together::InviteShown>) {
                shown.step = Pairing::Step::invite;
                shown.code = groupedCode(state.code);
                shown.waitingText = "Waiting for your friend…";
            } else if constexpr (std::is_same_v<State, Together::ComparingShown>) {
                shown.step = Pairing::Step::compare;
                shown.pictures = state.pictures;
                shown.pairEnabled = pub.pairArmed;
            } else if constexpr (std::is_same_v<State, PairingWindow::Confirmed>) {
                shown.step = Pairing::Step::waiting;
                shown.waitingText = "Waiting for your friend to say yes…";
            } else if constexpr (std::is_same_v<State, PairingWindow::Paired>) {
                shown.step = Pairing::Step::done;
            } else {
                shown.step = Pairing::Step::ended;
                shown.ending = state.ending;
                shown.message = std::string(endingSentence(state.ending));
                shown.warning = pub.interference;
            }
        },
        pub.pairing);
    return shown;
}

// ---- Status line and row ----

std::string_view statusLine(const Settings& settings, const Together::Published& pub) {
    if (!settings.relay) return "Not available yet";
    if (!settings.multiplayer) return "Multiplayer is off";
    if (!pub.paired) return "Not paired";
    if (settings.appearAway) return "You appear away";
    if (pub.needsUpdate) return "Update the app to connect";
    switch (pub.partner) {
    case PartnerPresence::Shown::here: return "Your friend is here";
    case PartnerPresence::Shown::asleep: return "Your friend's pet is asleep";
    case PartnerPresence::Shown::offline: return "Your friend is offline";
    case PartnerPresence::Shown::cannotReach: return "Cannot reach your friend";
    case PartnerPresence::Shown::unknown: break;
    }
    return "Connecting…";
}

Quick quickControl(const Settings& settings, const Together::Published& pub) {
    if (!settings.relay) return Quick::none;
    if (!pub.paired) return Quick::pair;
    return settings.multiplayer ? Quick::appearAway : Quick::none;
}

bool active(const Settings& settings, const Together::Published& pub) {
    return settings.relay && settings.multiplayer && pub.paired;
}

// ---- Play panel ----

Phase phaseOf(const TogetherMode::Phase& phase) {
    if (std::holds_alternative<TogetherMode::Asking>(phase)) return Phase::asking;
    if (std::holds_alternative<TogetherMode::Asked>(phase)) return Phase::asked;
    if (std::holds_alternative<TogetherMode::On>(phase)) return Phase::on;
    return Phase::off;
}

std::string friendName(const Together::Published& pub) {
    if (pub.card && !pub.card->nickname.empty()) return pub.card->nickname;
    return std::string(someFriend);
}

std::string inSentence(std::string_view name) {
    return name == someFriend ? "your friend" : std::string(name);
}

bool friendHere(const Settings& settings, const Together::Published& pub) {
    return pub.partner == PartnerPresence::Shown::here && !settings.appearAway;
}

std::optional<std::string> playLine(const std::optional<TogetherMode::Note>& note, std::string_view name, bool here,
                                    bool paused, Phase phase, bool asleep) {
    const std::string who(name);
    if (note) switch (*note) {
        case TogetherMode::Note::declined: return who + " said no.";
        case TogetherMode::Note::noAnswer: return who + " did not answer.";
        case TogetherMode::Note::ended: return who + " ended playing together.";
        case TogetherMode::Note::partnerLeft: return who + " left, so playing together ended.";
        case TogetherMode::Note::sceneDeclined: return "The scene did not play on both sides, so it did not start.";
        case TogetherMode::Note::sceneStopped: return who + " stopped the scene.";
        case TogetherMode::Note::update: return who + " has a newer version. Update the app to see everything.";
        case TogetherMode::Note::notDelivered: return "Not sent: " + inSentence(who) + " is not here. Nothing is kept for later.";
        case TogetherMode::Note::notSent: return "Not sent. Nothing is kept for later.";
        case TogetherMode::Note::asked: break;
        }
    if (paused) return "Visits are paused in Settings.";
    if (asleep && phase == Phase::off) return "Your pet is asleep. Wake it to play together.";
    if (!here && phase == Phase::off) return "You can play together when your friend is here.";
    return std::nullopt;
}

Play play(const Settings& settings, const Together::Published& pub) {
    Play shown;
    shown.phase = phaseOf(pub.phase);
    shown.name = friendName(pub);
    const bool here = friendHere(settings, pub);
    if (shown.phase == Phase::asking) shown.caption = "Asking " + inSentence(shown.name) + "…";
    if (shown.phase == Phase::asked) shown.caption = shown.name + " asks to play together";
    shown.playEnabled = here && !settings.togetherPaused && !pub.petAsleep;
    shown.scenesEnabled = !settings.muteEffects && !pub.sceneOn;
    shown.line = playLine(pub.note, shown.name, here, settings.togetherPaused, shown.phase, pub.petAsleep);
    return shown;
}

// ---- Games ----

std::string moveTitle(std::string_view id) {
    for (const auto& move : moves)
        if (move.id == id) return std::string(move.title);
    return std::string(id);
}

std::string_view gameTitle(GameRoom::Game game) {
    return game == GameRoom::Game::ball ? "Ball pass" : "Choice spar";
}

std::string roundLine(const GameRoom::Round& round, std::string_view name) {
    const std::string who(name);
    std::string line = "You: " + moveTitle(round.mine) + ". " + who + ": " + moveTitle(round.theirs) + ". ";
    switch (round.outcome) {
    case GameRoom::Outcome::win: return line + "You take the round.";
    case GameRoom::Outcome::loss: return line + who + " takes the round.";
    case GameRoom::Outcome::tie: break;
    }
    return line + "A tie, again.";
}

std::string endLine(const GameRoom::End& end, std::string_view name) {
    const std::string who(name);
    switch (end.kind) {
    case GameRoom::End::Kind::rally: return "The ball dropped. Catches: " + std::to_string(end.rally) + ".";
    case GameRoom::End::Kind::won: return "You won the spar.";
    case GameRoom::End::Kind::lost: return who + " won the spar.";
    case GameRoom::End::Kind::tie: return "The spar ended in a tie.";
    case GameRoom::End::Kind::quit: return "You stopped the game.";
    case GameRoom::End::Kind::declined: return who + " said no to the game.";
    case GameRoom::End::Kind::noAnswer: return who + " did not answer.";
    case GameRoom::End::Kind::partnerQuit: return who + " stopped the game.";
    case GameRoom::End::Kind::cut: return "The game ended: the connection or Together ended.";
    case GameRoom::End::Kind::badMove: return "The game ended: a move did not match what was promised.";
    case GameRoom::End::Kind::update: break;
    }
    return who + " has a newer version. Update the app to play this game.";
}

Games games(const Together::Published& pub, std::string_view name, bool paused) {
    Games shown;
    const std::string who(name);
    std::visit(
        [&](const auto& phase) {
            using State = std::decay_t<decltype(phase)>;
            if constexpr (std::is_same_v<State, GameRoom::Asking>) {
                shown.step = Games::Step::asking;
                shown.caption = "Asking " + inSentence(who) + " to play " + std::string(gameTitle(phase.game)) + "…";
            } else if constexpr (std::is_same_v<State, GameRoom::Asked>) {
                shown.step = Games::Step::asked;
                shown.caption = who + " asks to play " + std::string(gameTitle(phase.game));
            } else if constexpr (std::is_same_v<State, GameRoom::ChoicePlay>) {
                shown.step = Games::Step::choice;
                shown.caption = "You " + std::to_string(phase.choice.wins()) + ", " + inSentence(who) + " " +
                                std::to_string(phase.choice.losses());
                shown.movesShown = !phase.choice.picked;
                if (phase.choice.picked)
                    shown.hint = phase.choice.theyPicked() ? "Both picked. Showing…" : "Waiting for " + inSentence(who) + " to pick…";
            } else if constexpr (std::is_same_v<State, GameRoom::BallPlay>) {
                shown.step = Games::Step::ball;
                shown.caption = "Catches: " + std::to_string(phase.ball.rally());
                shown.hint = "Click your pet as the ball reaches it.";
            } else {
                shown.step = Games::Step::off;
                shown.caption = "Games";
                shown.startEnabled = !paused;
            }
        },
        pub.game);
    if (pub.lastRound) shown.round = roundLine(*pub.lastRound, name);
    if (pub.gameEnd) shown.end = endLine(*pub.gameEnd, name);
    return shown;
}

// ---- Gifts and letters ----

std::string giftName(const std::optional<std::string>& id) {
    if (id == "yarn") return "Yarn";
    if (id == "rose") return "Rose";
    return "A wrapped gift";
}

std::optional<std::string_view> sentLine(const std::optional<Together::SentNote>& note) {
    if (!note) return std::nullopt;
    switch (note->kind) {
    case Together::SentNote::Kind::delivered: return "Sent: your friend gets it when they are next here.";
    case Together::SentNote::Kind::later: return "Waiting on this computer: it leaves with the next connection.";
    case Together::SentNote::Kind::full: return "Not sent: your friend has too many waiting.";
    case Together::SentNote::Kind::notMade: break;
    }
    return "Not sent now. Check that Multiplayer is on.";
}

std::string limitedNote(std::string_view text) {
    return unicode::firstGraphemes(text, noteLimit);
}

bool Composer::waiting(const Together::Published& pub) const {
    if (!queued_ || pub.sentNote) return false;
    const auto& entries = pub.outbox.entries();
    return std::any_of(entries.begin(), entries.end(), [&](const Outbox::Entry& e) { return e.id == *queued_; });
}

bool Composer::canSend(const Together::Published& pub) const {
    return pub.paired && pub.canPost && !pub.outbox.isFull() && !waiting(pub);
}

std::optional<Composer::Send> Composer::press(const Together::Published& pub) {
    if (!canSend(pub)) return std::nullopt;
    before_.clear();
    for (const auto& entry : pub.outbox.entries()) before_.push_back(entry.id);
    queued_.reset();
    Send send;
    if (what_ != "letter") send.gift = what_;
    send.note = note_;
    return send;
}

void Composer::sent(const Together::Published& after) {
    if (after.sentNote && after.sentNote->kind == Together::SentNote::Kind::notMade) return;
    note_.clear();
    for (const auto& entry : after.outbox.entries())
        if (std::find(before_.begin(), before_.end(), entry.id) == before_.end()) queued_ = entry.id;
}

Gifts gifts(const Together::Published& pub, bool multiplayer) {
    Gifts shown;
    for (const auto& id : GiftCatalog::offered()) shown.choices.push_back(id);
    shown.choices.emplace_back("letter");
    shown.sentence = sentLine(pub.sentNote);
    if (!pub.paired)
        shown.sendFootnote = "Pair with a friend to send gifts and letters.";
    else if (!pub.canPost)
        shown.sendFootnote = multiplayer ? "It can be sent once the server can be reached again."
                                         : "To send one, turn on Multiplayer and wait until the server can be reached.";
    if (const auto n = pub.outbox.entries().size(); n > 0)
        shown.outboxFootnote = std::to_string(n) + " waiting to leave this computer";
    const auto& items = pub.keepsakes.items();
    if (items.empty())
        shown.receivedFootnote = "Nothing yet. What your friend sends is kept here, on this computer.";
    else if (pub.keepsakes.waiting() >= 1)
        shown.receivedFootnote = "Your pet holds one for you: click it to open.";
    const std::size_t count = std::min(items.size(), keepsakesShown);
    for (std::size_t i = 0; i < count; ++i) {
        const Keepsake& kept = items[items.size() - 1 - i];
        KeepsakeRow row;
        row.id = kept.id;
        row.letter = kept.kind == Keepsake::Kind::letter;
        row.title = row.letter ? "Letter" : giftName(kept.item);
        row.arrived = kept.arrived;
        row.opened = kept.opened;
        if (kept.opened) row.note = kept.note;
        shown.items.push_back(std::move(row));
    }
    shown.muted = pub.keepsakes.muted();
    return shown;
}

bool muteAsksFirst(const Together::Published& pub) {
    const auto& items = pub.keepsakes.items();
    return std::any_of(items.begin(), items.end(), [](const Keepsake& k) { return !k.note.empty(); });
}

// ---- Settings tab ----

Tab tab(const Settings& settings, const Together::Published& pub) {
    Tab shown;
    shown.multiplayerFootnote =
        settings.relay ? "When it is on and you are paired, your friend sees whether you are here, asleep or offline."
                       : "No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as "
                         "relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.";
    shown.status = statusLine(settings, pub);
    shown.pairEnabled = !pub.paired;
    shown.unpairShown = pub.paired;
    if (pub.untold) shown.untoldFootnote = "This computer could not sign the notice that you unpaired, so your friend will not be told.";
    if (pub.noticesWaiting >= 1) shown.waitingFootnote = "A notice that you unpaired is waiting to reach the relay.";
    return shown;
}

// ---- Home card ----

Card card(const Settings& settings, const Together::Published& pub) {
    Card shown;
    shown.live = active(settings, pub);
    shown.dot = shown.live && friendHere(settings, pub);
    shown.status = statusLine(settings, pub);
    shown.quick = quickControl(settings, pub);
    if (settings.relay && !pub.paired)
        shown.next = Card::Next::pairWithFriend;
    else if (settings.relay && !settings.multiplayer)
        shown.next = Card::Next::turnMultiplayerOn;
    shown.holdsOne = pub.keepsakes.waiting() >= 1;
    return shown;
}

} // namespace pelorix::TogetherScreens
