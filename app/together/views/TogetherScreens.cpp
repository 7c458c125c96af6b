/*
 * Works out what the Together screens show, as plain values, from the controller's published state
 * and the user's settings. Each panel has a function that fills a struct of texts, flags and steps
 * without changing the controller, and smaller functions choose the sentences. Sentences returned
 * as string_view are still English keys, while those returned as std::string have been through
 * phrase. The Composer alone keeps state between calls: press has to come before the sending and
 * sent after it, because it finds the new outbox entry by comparing the two moments.
 */
#include "together/views/TogetherScreens.h"

#include "platform/FillIn.h"
#include "platform/Unicode.h"
#include "platform/locale/ShownNumbers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace pelorix::TogetherScreens {

// Looks up the whole English sentence as the key and fills in the arguments afterwards, so callers
// pass it with %1 still in place. A sentence without a translation comes back from Qt in English.
// The copy into a string gives translate the closing null it needs.
std::string phrase(std::string_view english, const std::vector<std::string>& args) {
    const std::string key(english);
    return fillIn(QCoreApplication::translate("Menu", key.c_str()).toStdString(), args);
}

// ---- Pairing window ----

std::string_view endingSentence(PairingWindow::Ending ending) {
    switch (ending) {
    case PairingWindow::Ending::declined: return words("One of you said no, or closed the window.");
    case PairingWindow::Ending::expired: return words("The code expired. Get a new one to try again.");
    case PairingWindow::Ending::interrupted: return words("The connection was cut before you both said yes.");
    case PairingWindow::Ending::cutAfterCode:
        return words("The connection was cut after the pictures were shown. If this happens again, someone may be "
               "interfering: pair only when you can compare the pictures with your friend directly.");
    case PairingWindow::Ending::wrongCode:
        return words("That code did not work. Check it with your friend, or ask for a new one.");
    case PairingWindow::Ending::busy: return words("The relay is busy. Try again in a few minutes.");
    case PairingWindow::Ending::needsUpdate: return words("This version is too old to pair. Update the app first.");
    // There is no default label, so a compiler that warns about switches can point here when an
    // ending is added. Until then such an ending gets the general sentence below.
    case PairingWindow::Ending::failed: break;
    }
    return words("Pairing did not work. Check the connection and try again.");
}

// Puts a space after the fourth byte for easier reading: "12345678" becomes "1234 5678". Four
// bytes or fewer stay as they are.
std::string groupedCode(std::string_view code) {
    if (code.size() <= 4) return std::string(code);
    return std::string(code.substr(0, 4)) + " " + std::string(code.substr(4));
}

// Asks only for something other than spaces and tabs; whether the code has the right form is not
// judged here.
bool joinEnabled(std::string_view typed) {
    return typed.find_first_not_of(" \t") != std::string_view::npos;
}

Pairing pairing(const Together::Published& pub, bool relay, std::string_view typed) {
    Pairing shown;
    // Fills only the fields that belong to the current state and leaves the rest at their
    // defaults. The last branch takes every state not named before it and reads its ending, so a
    // new state without that member does not compile until it gets a branch.
    std::visit(
        [&](const auto& state) {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, PairingWindow::Idle>) {
                shown.step = Pairing::Step::start;
                // A missing relay comes before an existing pairing: without one, a paired user
                // also sees notAvailable.
                shown.start = !relay ? Pairing::Start::notAvailable
                              : pub.paired ? Pairing::Start::alreadyPaired
                                           : Pairing::Start::pairing;
                shown.joinEnabled = shown.start == Pairing::Start::pairing && joinEnabled(typed);
                shown.warning = pub.interference;
            } else if constexpr (std::is_same_v<State, PairingWindow::Working>) {
                shown.step = Pairing::Step::waiting;
                shown.waitingText = phrase("Connecting…");
            } else if constexpr (std::is_same_v<State, Together::InviteShown>) {
                shown.step = Pairing::Step::invite;
                shown.code = groupedCode(state.code);
                shown.waitingText = phrase("Waiting for your friend…");
            } else if constexpr (std::is_same_v<State, Together::ComparingShown>) {
                shown.step = Pairing::Step::compare;
                shown.pictures = state.pictures;
                // The button follows the published pairArmed, not the mere fact that the pictures
                // are on screen.
                shown.pairEnabled = pub.pairArmed;
            } else if constexpr (std::is_same_v<State, PairingWindow::Confirmed>) {
                shown.step = Pairing::Step::waiting;
                shown.waitingText = phrase("Waiting for your friend to say yes…");
            } else if constexpr (std::is_same_v<State, PairingWindow::Paired>) {
                shown.step = Pairing::Step::done;
            } else {
                shown.step = Pairing::Step::ended;
                shown.ending = state.ending;
                shown.message = phrase(endingSentence(state.ending));
                shown.warning = pub.interference;
            }
        },
        pub.pairing);
    return shown;
}

// ---- Status line and row ----

std::string_view statusLine(const Settings& settings, const Together::Published& pub) {
    // The first condition that holds wins, so the order is the priority. With Multiplayer off and
    // no pairing the line says that Multiplayer is off, and appearing away hides both the need to
    // update and the friend's presence.
    if (!settings.relay) return words("Not available yet");
    if (!settings.multiplayer) return words("Multiplayer is off");
    if (!pub.paired) return words("Not paired");
    if (settings.appearAway) return words("You appear away");
    if (pub.needsUpdate) return words("Update the app to connect");
    switch (pub.partner) {
    case PartnerPresence::Shown::here: return words("Your friend is here");
    case PartnerPresence::Shown::asleep: return words("Your friend's pet is asleep");
    case PartnerPresence::Shown::offline: return words("Your friend is offline");
    case PartnerPresence::Shown::cannotReach: return words("Cannot reach your friend");
    case PartnerPresence::Shown::unknown: break;
    }
    return words("Connecting…");
}

Quick quickControl(const Settings& settings, const Together::Published& pub) {
    if (!settings.relay) return Quick::none;
    // Pairing is checked before Multiplayer, so an unpaired user is offered it even while
    // Multiplayer is off.
    if (!pub.paired) return Quick::pair;
    return settings.multiplayer ? Quick::appearAway : Quick::none;
}

bool active(const Settings& settings, const Together::Published& pub) {
    return settings.relay && settings.multiplayer && pub.paired;
}

// ---- Play panel ----

Phase phaseOf(const TogetherMode::Phase& phase) {
    // Whatever is neither asking, asked nor on counts as off.
    if (std::holds_alternative<TogetherMode::Asking>(phase)) return Phase::asking;
    if (std::holds_alternative<TogetherMode::Asked>(phase)) return Phase::asked;
    if (std::holds_alternative<TogetherMode::On>(phase)) return Phase::on;
    return Phase::off;
}

std::string friendName(const Together::Published& pub) {
    if (pub.card && !pub.card->nickname.empty()) return pub.card->nickname;
    return phrase(someFriend);
}

// The name may arrive in English or already translated, so both forms are compared. Callers use
// the answer to choose a sentence that reads well without a name.
bool unnamed(std::string_view name) {
    return name == someFriend || name == phrase(someFriend);
}

// Appearing away counts as the friend not being here, whatever presence is published.
bool friendHere(const Settings& settings, const Together::Published& pub) {
    return pub.partner == PartnerPresence::Shown::here && !settings.appearAway;
}

std::optional<std::string> playLine(const std::optional<TogetherMode::Note>& note, std::string_view name, bool here,
                                    bool paused, Phase phase, bool asleep, bool friendAsleep) {
    const std::string who(name);
    // A note about what just happened goes before the standing hints. Among those, the pause shows
    // in every phase, while the others explain why Play is out of reach and so show only while the
    // phase is off.
    if (note) switch (*note) {
        case TogetherMode::Note::declined: return phrase("%1 said no.", {who});
        case TogetherMode::Note::noAnswer: return phrase("%1 did not answer.", {who});
        case TogetherMode::Note::ended: return phrase("%1 ended playing together.", {who});
        case TogetherMode::Note::partnerLeft: return phrase("%1 left, so playing together ended.", {who});
        case TogetherMode::Note::linkLost: return phrase("The connection to the relay was lost, so playing together ended.");
        case TogetherMode::Note::sceneDeclined: return phrase("The scene did not play on both sides, so it did not start.");
        case TogetherMode::Note::sceneStopped: return phrase("%1 stopped the scene.", {who});
        case TogetherMode::Note::update: return phrase("%1 has a newer version. Update the app to see everything.", {who});
        case TogetherMode::Note::notDelivered: return unnamed(who) ? phrase("Not sent: your friend is not here. Nothing is kept for later.")
                                                                : phrase("Not sent: %1 is not here. Nothing is kept for later.", {who});
        case TogetherMode::Note::notSent: return phrase("Not sent. Nothing is kept for later.");
        // This note has no sentence, so the hints below are tried as if there were no note.
        case TogetherMode::Note::asked: break;
        }
    if (paused) return phrase("Visits are paused in Settings.");
    if (asleep && phase == Phase::off) return phrase("Your pet is asleep. Wake it to play together.");
    // Has to come before the general line below, which holds for a sleeping friend too and would
    // hide this one.
    if (!here && friendAsleep && phase == Phase::off) return phrase("You can play together when your friend's pet wakes up.");
    if (!here && phase == Phase::off) return phrase("You can play together when your friend is here.");
    return std::nullopt;
}

Play play(const Settings& settings, const Together::Published& pub) {
    Play shown;
    shown.phase = phaseOf(pub.phase);
    shown.name = friendName(pub);
    const bool here = friendHere(settings, pub);
    if (shown.phase == Phase::asking) shown.caption = unnamed(shown.name) ? phrase("Asking your friend…") : phrase("Asking %1…", {shown.name});
    if (shown.phase == Phase::asked) shown.caption = phrase("%1 asks to play together", {shown.name});
    // Does not look at the phase, so it can be true while already playing; askTogether checks for
    // the off phase itself.
    shown.playEnabled = here && !settings.togetherPaused && !pub.petAsleep;
    // Muted effects and a scene already running each disable the scenes, whatever the phase.
    shown.scenesEnabled = !settings.muteEffects && !pub.sceneOn;
    // While the user appears away, the friend's sleep is not mentioned, and the line falls back to
    // waiting for the friend to be here.
    const bool friendAsleep = pub.partner == PartnerPresence::Shown::asleep && !settings.appearAway;
    shown.line = playLine(pub.note, shown.name, here, settings.togetherPaused, shown.phase, pub.petAsleep, friendAsleep);
    return shown;
}

// ---- Games ----

std::string moveTitle(std::string_view id) {
    for (const auto& move : moves)
        if (move.id == id) return phrase(move.title);
    // An id missing from the list is shown as it stands, so the round line still has something to
    // name.
    return std::string(id);
}

std::string_view gameTitle(GameRoom::Game game) {
    return game == GameRoom::Game::ball ? words("Ball pass") : words("Choice spar");
}

std::string roundLine(const GameRoom::Round& round, std::string_view name) {
    const std::string who(name);
    // The first sentence is the same for each outcome and ends in a space, ready for the second
    // one. A win reads "You: A. B: C. You take the round.", with A and C the move titles and B the
    // friend's name.
    const std::string line = phrase("You: %1. %2: %3.", {moveTitle(round.mine), who, moveTitle(round.theirs)}) + " ";
    switch (round.outcome) {
    case GameRoom::Outcome::win: return line + phrase("You take the round.");
    case GameRoom::Outcome::loss: return line + phrase("%1 takes the round.", {who});
    case GameRoom::Outcome::tie: break;
    }
    return line + phrase("A tie, again.");
}

std::string endLine(const GameRoom::End& end, std::string_view name) {
    const std::string who(name);
    switch (end.kind) {
    case GameRoom::End::Kind::rally: return phrase("The ball dropped. Catches: %1.", {shownWholeText(end.rally)});
    case GameRoom::End::Kind::won: return phrase("You won the spar.");
    case GameRoom::End::Kind::lost: return phrase("%1 won the spar.", {who});
    case GameRoom::End::Kind::tie: return phrase("The spar ended in a tie.");
    case GameRoom::End::Kind::quit: return phrase("You stopped the game.");
    case GameRoom::End::Kind::declined: return phrase("%1 said no to the game.", {who});
    case GameRoom::End::Kind::noAnswer: return phrase("%1 did not answer.", {who});
    case GameRoom::End::Kind::partnerQuit: return phrase("%1 stopped the game.", {who});
    case GameRoom::End::Kind::cut: return phrase("The game ended: the connection or Together ended.");
    case GameRoom::End::Kind::badMove: return phrase("The game ended: a move did not match what was promised.");
    // This one leaves the switch for the sentence after it, which also serves a kind not listed
    // here.
    case GameRoom::End::Kind::update: break;
    }
    return phrase("%1 has a newer version. Update the app to play this game.", {who});
}

Games games(const Together::Published& pub, std::string_view name, bool paused) {
    Games shown;
    const std::string who(name);
    // Fills step, caption and the controls from the phase of the game. A phase not named here
    // counts as off, the only step in which a game can be started.
    std::visit(
        [&](const auto& phase) {
            using State = std::decay_t<decltype(phase)>;
            if constexpr (std::is_same_v<State, GameRoom::Asking>) {
                shown.step = Games::Step::asking;
                shown.caption = unnamed(who) ? phrase("Asking your friend to play %1…", {phrase(gameTitle(phase.game))})
                                             : phrase("Asking %1 to play %2…", {who, phrase(gameTitle(phase.game))});
            } else if constexpr (std::is_same_v<State, GameRoom::Asked>) {
                shown.step = Games::Step::asked;
                shown.caption = phrase("%1 asks to play %2", {who, phrase(gameTitle(phase.game))});
            } else if constexpr (std::is_same_v<State, GameRoom::ChoicePlay>) {
                shown.step = Games::Step::choice;
                const std::string wins = shownWholeText(phase.choice.wins());
                const std::string losses = shownWholeText(phase.choice.losses());
                // Languages may order the words differently, so the named and the unnamed form are
                // whole sentences of their own, not one sentence with a part swapped in.
                shown.caption = unnamed(who) ? phrase("You %1, your friend %2", {wins, losses})
                                             : phrase("You %1, %2 %3", {wins, who, losses});
                // The move buttons give way to the hint once the user has picked. The hint then
                // tells whether the friend's pick is still awaited or both are in.
                shown.movesShown = !phase.choice.picked;
                if (phase.choice.picked)
                    shown.hint = phase.choice.theyPicked() ? phrase("Both picked. Showing…") : (unnamed(who) ? phrase("Waiting for your friend to pick…") : phrase("Waiting for %1 to pick…", {who}));
            } else if constexpr (std::is_same_v<State, GameRoom::BallPlay>) {
                shown.step = Games::Step::ball;
                shown.caption = phrase("Catches: %1", {shownWholeText(phase.ball.rally())});
                shown.hint = phrase("Click your pet as the ball reaches it.");
            } else {
                shown.step = Games::Step::off;
                shown.caption = phrase("Games");
                // The pause only stops new games; one that is asked for or running is shown as
                // before.
                shown.startEnabled = !paused;
            }
        },
        pub.game);
    // The last round and the end are kept apart from the phase, so each can show under any step
    // for as long as it is published, such as an end line under the off step.
    if (pub.lastRound) shown.round = roundLine(*pub.lastRound, name);
    if (pub.gameEnd) shown.end = endLine(*pub.gameEnd, name);
    return shown;
}

// ---- Gifts and letters ----

std::string giftName(const std::optional<std::string>& id) {
    // An empty optional equals no string, so a missing id falls through to the wrapped gift, as
    // does an id without a name here.
    if (id == "yarn") return phrase("Yarn");
    // One English word, two things: the flower sent as a gift is not the accent colour of that name,
    // and a language may call them differently.
    if (id == "rose") return QCoreApplication::translate("Menu", "Rose", "A gift: a single rose, the flower").toStdString();
    return phrase("A wrapped gift");
}

// Returns nothing before the first result. The sentence for a retry keeps its %1, which the caller
// fills from sentArgs.
std::optional<std::string_view> sentLine(const std::optional<Together::SentNote>& note) {
    if (!note) return std::nullopt;
    switch (note->kind) {
    case Together::SentNote::Kind::delivered:
        return note->reachesNow ? words("Sent: the relay hands it to your friend now.")
                                : words("Sent: your friend gets it when they are next here.");
    case Together::SentNote::Kind::later:
        return note->retryAt ? words("Waiting on this computer: the relay is busy, so it is tried again at %1.")
                             : words("Waiting on this computer: it leaves with the next connection.");
    case Together::SentNote::Kind::full: return words("Not sent: your friend has too many waiting.");
    // notMade shares the last sentence with a kind not listed here.
    case Together::SentNote::Kind::notMade: break;
    }
    return words("Not sent now. Check that Multiplayer is on.");
}

std::vector<std::string> sentArgs(const std::optional<Together::SentNote>& note) {
    // Has to match sentLine: there is an argument exactly when the sentence with %1 is chosen,
    // that is, for a later note with a retry time.
    if (!note || note->kind != Together::SentNote::Kind::later || !note->retryAt) return {};
    // The time of day as the user's clock shows it: the sentence stays true while it is on screen.
    const QTime at = QDateTime::fromSecsSinceEpoch(*note->retryAt).time();
    return {QLocale().toString(at, QLocale::ShortFormat).toStdString()};
}

// Counts graphemes, not bytes, so the cut does not split an emoji or an accented letter.
std::string limitedNote(std::string_view text) {
    return Unicode::firstGraphemes(text, noteLimit);
}

// True while the entry of the last send is still in the outbox and no result is published. Any
// result ends the wait, as does the entry leaving the outbox.
bool Composer::waiting(const Together::Published& pub) const {
    if (!queued_ || pub.sentNote) return false;
    const auto& entries = pub.outbox.entries;
    return std::any_of(entries.begin(), entries.end(), [&](const Outbox::Entry& e) { return e.id == *queued_; });
}

// The waiting check keeps a second send back until the first has an outcome; the other conditions
// come from the controller.
bool Composer::canSend(const Together::Published& pub) const {
    return pub.paired && pub.canPost && !pub.outbox.full && !waiting(pub);
}

// Checks again whether sending is possible, since the button may have been drawn for an older
// state. It remembers the ids now in the outbox for sent to compare, and forgets the entry of the
// send before. The text stays in the form until sent is called.
std::optional<Composer::Send> Composer::press(const Together::Published& pub) {
    if (!canSend(pub)) return std::nullopt;
    before_.clear();
    for (const auto& entry : pub.outbox.entries) before_.push_back(entry.id);
    queued_.reset();
    Send send;
    // A letter is a send without a gift; its note is the whole content.
    if (what_ != "letter") send.gift = what_;
    send.note = note_;
    return send;
}

// Takes the state published after the sending. If nothing was made, it returns early, so the text
// stays for another try and no entry is waited for.
void Composer::sent(const Together::Published& after) {
    if (after.sentNote && after.sentNote->kind == Together::SentNote::Kind::notMade) return;
    note_.clear();
    // An id that was not there at the press is the new entry: with a and b before and a, b and c
    // after, queued_ becomes c. If the entry has already left the outbox, none is found and the
    // form does not wait.
    for (const auto& entry : after.outbox.entries)
        if (std::find(before_.begin(), before_.end(), entry.id) == before_.end()) queued_ = entry.id;
}

Gifts gifts(const Together::Published& pub, bool multiplayer) {
    Gifts shown;
    for (const auto& id : GiftCatalog::offered()) shown.choices.push_back(id);
    // The letter is not in the catalogue, so it is added after the gifts, under the id that press
    // tests for.
    shown.choices.emplace_back("letter");
    shown.sentence = sentLine(pub.sentNote);
    shown.sentenceArgs = sentArgs(pub.sentNote);
    // Only the first obstacle is explained. Not being paired comes first, since turning on
    // Multiplayer would not help then.
    if (!pub.paired)
        shown.sendFootnote = words("Pair with a friend to send gifts and letters.");
    else if (!pub.canPost)
        shown.sendFootnote = multiplayer ? words("It can be sent once the server can be reached again.")
                                         : words("To send one, turn on Multiplayer and wait until the server can be reached.");
    if (const auto n = pub.outbox.entries.size(); n > 0)
        shown.outboxFootnote = phrase("%1 waiting to leave this computer", {shownWholeText(static_cast<std::int64_t>(n))});
    const auto& items = pub.keepsakes.items;
    if (items.empty())
        shown.receivedFootnote = words("Nothing yet. What your friend sends is kept here, on this computer.");
    else if (pub.keepsakes.waiting >= 1)
        shown.receivedFootnote = words("Your pet holds one for you: click it to open.");
    // Rows run from the end of the list backwards: with five items and a limit of three, they are
    // items 4, 3 and 2. Taking the smaller number keeps the index in range for short lists and
    // skips the loop for an empty one.
    const std::size_t count = std::min(items.size(), keepsakesShown);
    for (std::size_t i = 0; i < count; ++i) {
        const Keepsake& kept = items[items.size() - 1 - i];
        KeepsakeRow row;
        row.id = kept.id;
        row.letter = kept.kind == Keepsake::Kind::letter;
        row.title = row.letter ? phrase("Letter") : giftName(kept.item);
        row.arrived = kept.arrived;
        row.opened = kept.opened;
        // The note is handed over only once opened, so the view cannot show the text of an
        // unopened gift or letter.
        if (kept.opened) row.note = kept.note;
        shown.items.push_back(std::move(row));
    }
    shown.muted = pub.keepsakes.muted;
    return shown;
}

// One keepsake with a text is enough, opened or not; gifts without a note do not count.
bool muteAsksFirst(const Together::Published& pub) {
    const auto& items = pub.keepsakes.items;
    return std::any_of(items.begin(), items.end(), [](const Keepsake& k) { return !k.note.empty(); });
}

// ---- Settings tab ----

Tab tab(const Settings& settings, const Together::Published& pub) {
    Tab shown;
    shown.multiplayerFootnote =
        settings.relay ? words("When it is on and you are paired, your friend sees whether you are here, asleep or offline.")
                       : words("No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as "
                               "relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.");
    shown.status = statusLine(settings, pub);
    // Pairing and unpairing exclude each other, so the tab offers one or the other. Neither
    // depends on the relay or on Multiplayer.
    shown.pairEnabled = !pub.paired;
    shown.unpairShown = pub.paired;
    if (pub.untold) shown.untoldFootnote = words("This computer could not sign the notice that you unpaired, so your friend will not be told.");
    // Independent of the notice above: both footnotes can show at once.
    if (pub.noticesWaiting >= 1) shown.waitingFootnote = words("A notice that you unpaired is waiting to reach the relay.");
    return shown;
}

// ---- Home card ----

Card card(const Settings& settings, const Together::Published& pub) {
    Card shown;
    shown.live = active(settings, pub);
    // The dot needs a live card as well, so a presence still published after Multiplayer is turned
    // off does not light it.
    shown.dot = shown.live && friendHere(settings, pub);
    shown.status = statusLine(settings, pub);
    shown.quick = quickControl(settings, pub);
    // Pairing is offered before Multiplayer, the reverse of the status line: with both missing,
    // the card says that Multiplayer is off but suggests pairing. Without a relay, or with both
    // done, next keeps its default.
    if (settings.relay && !pub.paired)
        shown.next = Card::Next::pairWithFriend;
    else if (settings.relay && !settings.multiplayer)
        shown.next = Card::Next::turnMultiplayerOn;
    shown.holdsOne = pub.keepsakes.waiting >= 1;
    return shown;
}

} // namespace pelorix::TogetherScreens
