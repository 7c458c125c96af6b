#pragma once
// The one controller of everything the user does with a paired friend: pairing, the link to the
// partner, presence, Together mode, the two-player games, gifts and letters, and unpair notices.
// Plain C++ over the framework's Together and pairing values: every input, clock, socket, HTTP
// post, timer and random source comes through its host, so its decisions are tested without an
// event loop, a display or a network. TogetherRuntime is the desktop side that gives it the real ones.
//
// The controller keeps the pairing's own facts (paired, the unpair notices, the need to update) and
// the one timer; each job has a piece of its own, reached through it: `link()` (the friend's
// presence and the link), `pairing()`, `session()` (Together mode), `games()`, `gifts()` and
// `figure()` (the friend's pet beside one's own). Each piece keeps its own state and is handed the
// controller's shared part (TogetherCore) and the pieces it works with. The published view is made
// from what the pieces show, after each outermost operation, so a change made by any of them is
// told to the screens once, with the rest.
//
// Main-thread only. Every callback it hands out (HTTP answers) holds it weakly through `alive_`.
//
// The pieces live behind the controller (Together.cpp); a user that reaches one includes its header.
#include "pairing/PairingWindow.h"
#include "platform/RawEnum.h"
#include "storage/KeyStore.h"
#include "storage/Profile.h"
#include "together/GameRoom.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"
#include "together/PartnerCard.h"
#include "together/Presence.h"
#include "together/TogetherCore.h"
#include "together/TogetherMode.h"
#include "together/TogetherShown.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix {

class GiftsAndLetters;
class NoticeSender;
class PartnerFigure;
class TogetherGames;
class TogetherLink;
class TogetherPairing;
class TogetherSession;
struct UnpairNotice;

class Together : private TogetherCore {
  public:
    using InviteShown = pelorix::InviteShown;
    using ComparingShown = pelorix::ComparingShown;
    using EndedShown = pelorix::EndedShown;
    using Pairing = PairingShown;
    using SentNote = pelorix::SentNote;

    // What the screens show of the outbox and of the keepsake box; the boxes themselves stay with
    // the gifts piece, which alone changes and saves them.
    struct OutboxShown {
        std::vector<Outbox::Entry> entries;
        bool full = false;
        static OutboxShown of(const Outbox& outbox) { return {outbox.entries(), outbox.isFull()}; }
        friend bool operator==(const OutboxShown&, const OutboxShown&) = default;
    };
    struct KeepsakesShown {
        std::vector<Keepsake> items;
        // How many have not been opened yet.
        int waiting = 0;
        bool muted = false;
        static KeepsakesShown of(const KeepsakeBox& box) { return {box.items(), box.waiting(), box.muted()}; }
        friend bool operator==(const KeepsakesShown&, const KeepsakesShown&) = default;
    };

    // The mark beside the pet.
    struct Mark {
        std::optional<PartnerPresence::Shown> shown;
        bool waiting = false;
        bool askedNow = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    // Everything the screens read; `changed` is told after an operation that changed it.
    struct Published {
        Pairing pairing = PairingWindow::Idle{};
        bool paired = false;
        PartnerPresence::Shown partner = PartnerPresence::Shown::unknown;
        bool pairArmed = false;
        bool interference = false;
        bool untold = false;
        int noticesWaiting = 0;
        bool needsUpdate = false;
        TogetherMode::Phase phase = TogetherMode::Off{};
        std::optional<PartnerCard> card;
        std::optional<TogetherMode::Note> note;
        bool sceneOn = false;
        KeepsakesShown keepsakes;
        OutboxShown outbox;
        bool canPost = false;
        // The own pet sleeps: the friend's side does not take a request to play from a sleeping pet.
        bool petAsleep = false;
        std::optional<SentNote> sentNote;
        GameRoom::Phase game = GameRoom::Off{};
        std::optional<GameRoom::Round> lastRound;
        std::optional<GameRoom::End> gameEnd;
        Mark mark;
        friend bool operator==(const Published&, const Published&) = default;
    };

    explicit Together(TogetherHost& host);
    ~Together();
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

    const Published& published() const;
    std::function<void()> changed = [] {};
    // Every view that shows the published state listens for its changes: told after `changed`, for
    // as long as the handle it was given is kept.
    using Listening = std::shared_ptr<const std::function<void()>>;
    [[nodiscard]] Listening listen(std::function<void()> heard);

    // Host callbacks, installed by the app model.
    std::function<void(const std::string&)> stage;
    std::function<void(const std::string&)> onScenePlayed;
    std::function<PartnerCard::Mine()> mine = [] {
        return PartnerCard::Mine{"", "", std::string(Profile::defaultCharacter), Accent::amber, ""};
    };
    std::function<void(bool)> setMultiplayer;
    std::function<bool()> multiplayerOn = [] { return true; };
    // The partner touched the own pet: the mark's caption (nickname, gesture, accent).
    std::function<void(const std::string&, const std::string&, Accent)> felt;
    // The mark beside the pet changed.
    std::function<void(const Mark&)> markChanged;

    // ---- State and lifecycle ----
    void attach(std::filesystem::path folder, const SecretStore* keys);
    void start();
    bool started() const { return started_; }
    void deleted();
    void tick();

    // ---- Presence and the link ----
    TogetherLink& link();

    // ---- Pairing ----
    TogetherPairing& pairing();
    void unpair();

    // ---- Together mode ----
    TogetherSession& session();
    // The stage was made again: the friend's figure, the carried keepsake and the ball come back.
    void stageReady();

    // ---- Games ----
    TogetherGames& games();

    // The user touched the own pet: it may catch the friend's ball or open a carried keepsake.
    void petTouched(const std::string& gesture);

    // ---- Gifts and letters ----
    GiftsAndLetters& gifts();

    // ---- The friend's pet beside one's own ----
    PartnerFigure& figure();

    // For tests and diagnostics.
    const NoticeSender& noticeSender() const;
    std::optional<std::int64_t> armedDelay() const { return armedDelay_; }
    const std::optional<std::filesystem::path>& folder() const override { return folder_; }

  private:
    // The pieces and the unpair notices' sender (Together.cpp).
    struct Pieces;

    // ---- What the pieces are handed (TogetherCore) ----
    TogetherHost& host() override { return host_; }
    const SecretStore* keys() const override { return keys_; }
    std::weak_ptr<bool> alive() const override { return alive_; }
    bool paired() const override { return paired_; }
    bool pairFileUnreadable() const override { return pairFileUnreadable_; }
    bool needsUpdate() const override { return needsUpdate_; }
    void mustUpdate() override { needsUpdate_ = true; }
    void schedule() override;
    void refresh() override;
    void noticesSoon(std::int64_t now) override;
    // A new pair was saved: the link to the new friend opens.
    void pairSaved() override;
    void partnerEnded() override;
    // A message from the friend, handed on by the link to the piece it is for.
    void received(const PartnerMessage& message, std::int64_t now) override;
    void toStage(const std::optional<std::string>& text) override;
    bool hasStage() const override { return static_cast<bool>(stage); }
    void scenePlayed(const std::string& name) override;
    void tellFelt(const std::string& nickname, const std::string& gesture, Accent accent) override;
    PartnerCard::Mine myCard() const override;
    bool multiplayerIsOn() const override;
    void turnMultiplayer(bool on) override;
    // An operation opens and closes a batch; the outermost one's end tells the screens.
    void opening() override;
    void closing() override;

    // The view as the pieces show it now.
    Published compose() const;
    void tellListeners();

    void sendNotices();
    void noticeAnswered(const UnpairNotice& sent, const TogetherHost::Answer& answer);
    bool pairFileSays();

    TogetherHost& host_;
    std::optional<std::filesystem::path> folder_;
    const SecretStore* keys_ = nullptr;
    bool paired_ = false;
    bool untold_ = false;
    int noticesWaiting_ = 0;
    bool needsUpdate_ = false;
    bool sendingNotice_ = false;
    bool started_ = false;
    bool pairFileUnreadable_ = false;
    std::optional<std::int64_t> armedDelay_;
    std::vector<std::weak_ptr<const std::function<void()>>> listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<Pieces> pieces_;
    // What the screens read, as of the last outermost operation's end (and made again when read
    // during one); `before_` is what they read when the outermost one began.
    mutable Published pub_;
    int depth_ = 0;
    std::optional<Published> before_;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Together::SentNote::Kind, "delivered", "later", "full", "notMade");
