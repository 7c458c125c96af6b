#pragma once
// What each Together screen shows and allows, worked out from the controller's published state and
// the user's settings, so the Qt Quick views only lay it out and the rules are tested without a
// display. Every text here is the screen's own wording; the code and the pictures are the only
// texts passed through as the controller hands them over.
#include "together/Together.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::TogetherScreens {

// Marks an English text that is put in the user's language where it is shown.
constexpr std::string_view words(std::string_view english) {
    return english;
}
// An English text in the user's language now, "%1" to "%9" replaced by the arguments (which are
// never read as patterns). Without a translation it is the English.
std::string phrase(std::string_view english, const std::vector<std::string>& args = {});

// What the screens read of the profile, and whether a relay address is set at all.
struct Settings {
    bool relay = false;
    bool multiplayer = false;
    bool appearAway = false;
    bool togetherPaused = false;
    bool muteEffects = false;
    bool autoAccept = false;
};

// ---- Pairing window ----

struct Pairing {
    enum class Step { start, waiting, invite, compare, done, ended };
    enum class Start { notAvailable, alreadyPaired, pairing };

    Step step = Step::start;
    Start start = Start::pairing;
    // Beside the spinner while waiting; under the code while inviting.
    std::string waitingText;
    // The code as shown: its first four characters, a space, the rest.
    std::string code;
    std::vector<std::string> pictures;
    std::optional<PairingWindow::Ending> ending;
    // The ending's sentence under "Not paired".
    std::string message;
    // The interference warning shows (start and ended only).
    bool warning = false;
    bool joinEnabled = false;
    bool pairEnabled = false;
};

inline constexpr std::string_view interferenceWarning = words(
    "Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when "
    "you can compare the pictures with your friend directly.");

std::string_view endingSentence(PairingWindow::Ending ending);
std::string groupedCode(std::string_view code);
// Join waits for something other than spaces and tabs; the text goes to the controller unchanged.
bool joinEnabled(std::string_view typed);
Pairing pairing(const Together::Published& pub, bool relay, std::string_view typed);

// ---- Status line and the menu panel's Together row ----

enum class Quick { none, pair, appearAway };

std::string_view statusLine(const Settings& settings, const Together::Published& pub);
// The control at the trailing end of the Together header (menu row and Home card alike).
Quick quickControl(const Settings& settings, const Together::Published& pub);
// The play panel under the row, and the Home card's live deck, need all three.
bool active(const Settings& settings, const Together::Published& pub);

// ---- Play panel ----

struct Scene {
    std::string_view id;
    std::string_view title;
    std::string_view symbol;
};
inline constexpr std::array<Scene, 4> scenes{{{"greet", words("Greet"), "hand.wave.fill"},
                                              {"spar", words("Spar"), "bolt.fill"},
                                              {"tag", words("Tag"), "figure.run"},
                                              {"picnic", words("Picnic"), "sun.max.fill"}}};

enum class Phase { off, asking, asked, on };

Phase phaseOf(const TogetherMode::Phase& phase);
// The friend's nickname, or "Your friend" for a friend without one.
inline constexpr std::string_view someFriend = words("Your friend");
std::string friendName(const Together::Published& pub);
// The friend has no nickname of their own: sentences about them have their own wording, as a
// language may bend "your friend" by its place in the sentence.
bool unnamed(std::string_view name);
bool friendHere(const Settings& settings, const Together::Published& pub);
// `asleep`: the own pet sleeps, so no request to play can be made; `friendAsleep`: the friend is
// there, but their pet sleeps.
std::optional<std::string> playLine(const std::optional<TogetherMode::Note>& note, std::string_view name, bool here,
                                    bool paused, Phase phase, bool asleep = false, bool friendAsleep = false);

struct Play {
    Phase phase = Phase::off;
    std::string name;
    // "Asking …" or "… asks to play together"; empty while off or on.
    std::string caption;
    bool playEnabled = false;
    bool scenesEnabled = false;
    std::optional<std::string> line;
};
Play play(const Settings& settings, const Together::Published& pub);

// ---- Two-player games ----

struct Move {
    std::string_view id;
    std::string_view title;
};
inline constexpr std::array<Move, 3> moves{{{"pounce", words("Pounce")}, {"dodge", words("Dodge")}, {"swat", words("Swat")}}};

std::string moveTitle(std::string_view id);
std::string_view gameTitle(GameRoom::Game game);
std::string roundLine(const GameRoom::Round& round, std::string_view name);
std::string endLine(const GameRoom::End& end, std::string_view name);

struct Games {
    enum class Step { off, asking, asked, choice, ball };
    Step step = Step::off;
    // "Asking … to play …", "… asks to play …", the score, or "Catches: n".
    std::string caption;
    bool startEnabled = false;
    bool movesShown = false;
    // Under the moves once picked, or the ball game's hint.
    std::string hint;
    std::optional<std::string> round;
    std::optional<std::string> end;
};
Games games(const Together::Published& pub, std::string_view name, bool paused);

// ---- Gifts and letters ----

inline constexpr std::size_t noteLimit = 280;
inline constexpr std::size_t keepsakesShown = 20;

std::string giftName(const std::optional<std::string>& id);
std::optional<std::string_view> sentLine(const std::optional<Together::SentNote>& note);
// What the sentence names: the clock time at which a post refused for now is tried again.
std::vector<std::string> sentArgs(const std::optional<Together::SentNote>& note);
// The note as the field keeps it: its first 280 characters as the user sees them.
std::string limitedNote(std::string_view text);

// The send form's own state: what to send and the note. A press gives what to hand to
// `Together::send`; after the send, `sent` clears the note unless nothing was made, and holds the
// button while the post just queued has no result yet, so a quick second press sends nothing.
class Composer {
  public:
    struct Send {
        std::optional<std::string> gift;
        std::string note;
        friend bool operator==(const Send&, const Send&) = default;
    };

    const std::string& what() const { return what_; }
    const std::string& note() const { return note_; }
    void choose(std::string what) { what_ = std::move(what); }
    void type(std::string_view text) { note_ = limitedNote(text); }

    bool canSend(const Together::Published& pub) const;
    std::optional<Send> press(const Together::Published& pub);
    void sent(const Together::Published& after);

  private:
    bool waiting(const Together::Published& pub) const;

    std::string what_ = "yarn";
    std::string note_;
    std::vector<std::string> before_;
    std::optional<std::string> queued_;
};

struct KeepsakeRow {
    std::string id;
    bool letter = false;
    std::string title;
    std::int64_t arrived = 0;
    bool opened = false;
    // Only once opened; shown as plain text.
    std::string note;
};

struct Gifts {
    std::vector<std::string> choices;
    std::optional<std::string_view> sentence;
    std::vector<std::string> sentenceArgs;
    std::optional<std::string_view> sendFootnote;
    std::optional<std::string> outboxFootnote;
    std::optional<std::string_view> receivedFootnote;
    std::vector<KeepsakeRow> items;
    bool muted = false;
};
// `multiplayer`: whether the user has Multiplayer on (the footnote asks for it only while it is off).
Gifts gifts(const Together::Published& pub, bool multiplayer);
// Muting asks first only when a kept note would be forgotten.
bool muteAsksFirst(const Together::Published& pub);

// ---- Settings tab ----

struct Tab {
    std::string_view multiplayerFootnote;
    std::string_view status;
    bool pairEnabled = true;
    bool unpairShown = false;
    std::optional<std::string_view> untoldFootnote;
    std::optional<std::string_view> waitingFootnote;
};
Tab tab(const Settings& settings, const Together::Published& pub);

// ---- Home window's Together card ----

struct Card {
    enum class Next { none, pairWithFriend, turnMultiplayerOn };
    bool live = false;
    bool dot = false;
    std::string_view status;
    Quick quick = Quick::none;
    Next next = Next::none;
    // The live deck's gifts strip: the pet holds something unopened.
    bool holdsOne = false;
};
Card card(const Settings& settings, const Together::Published& pub);

} // namespace pelorix::TogetherScreens
