#pragma once
// The one controller of everything the user does with a paired friend: pairing, the link to the
// partner, presence, Together mode, the two-player games, gifts and letters, and unpair notices.
// Plain C++ over the framework's Together and pairing values: every input, clock, socket, HTTP
// post, timer and random source comes through its host, so its decisions are tested without an
// event loop, a display or a network. TogetherRuntime is the desktop side that gives it the real ones.
//
// The controller keeps the published view, the unpair notices and the one timer; each job has a
// piece of its own, reached through it: `link()` (the friend's presence and the link),
// `pairing()`, `session()` (Together mode), `games()`, `gifts()` and `figure()` (the friend's pet
// beside one's own). The pieces share the controller's published view and the link, so a change
// made by any of them is told to the screens once, with the rest.
//
// Main-thread only. Every callback it hands out (HTTP answers) holds it weakly through `alive_`.
#include "pairing/Identity.h"
#include "pairing/PairStore.h"
#include "pairing/PairingWindow.h"
#include "pairing/RelayClient.h"
#include "pairing/UnpairNotices.h"
#include "protocol/ShellText.h"
#include "storage/KeyStore.h"
#include "storage/Log.h"
#include "storage/Profile.h"
#include "together/GameRoom.h"
#include "together/GiftsAndLetters.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"
#include "together/PartnerCard.h"
#include "together/PartnerFigure.h"
#include "together/Presence.h"
#include "together/TogetherGames.h"
#include "together/TogetherLink.h"
#include "together/TogetherMode.h"
#include "together/TogetherPairing.h"
#include "together/TogetherSession.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix {

// What the controller needs of its surroundings.
class TogetherHost {
  public:
    struct Answer {
        std::optional<int> status;
        std::string body;
        std::optional<std::int64_t> retrySeconds;
    };

    virtual ~TogetherHost() = default;
    // Milliseconds of the monotonic clock.
    virtual std::int64_t now() const = 0;
    // Whole seconds since 1970.
    virtual std::int64_t wallSeconds() const = 0;
    virtual bool relayConfigured() const = 0;
    // The pair link's socket, kept for the host's life; reports reach `Together::link()`.
    virtual RelayTransport& pairSocket() = 0;
    // Closes the pair link's socket at once; it reports nothing more.
    virtual void closePairSocket() = 0;
    // The pairing room's socket: opened at a path (closing any earlier one first), reports reach
    // `Together::room*`; closed after its pending sends, reporting nothing more.
    virtual void openRoom(const std::string& path) = 0;
    virtual void sendRoom(const std::string& text) = 0;
    virtual void closeRoom() = 0;
    // A POST of a JSON body to a relay route; `done` is called once, later, never from inside.
    virtual void post(const std::string& route, const std::string& body, std::function<void(Answer)> done) = 0;
    // The one scheduling timer: fires `Together::tick` after the delay; absent: no timer.
    virtual void arm(std::optional<std::int64_t> delayMs) = 0;
    // The pair buttons' arming timer: fires `Together::armFired` after the delay; absent: none.
    virtual void armButtons(std::optional<std::int64_t> delayMs) = 0;
    // Starts watching the network path; changes reach `Together::networkChanged`.
    virtual void watchNetwork() = 0;
    // A uniform number in [0, 1) and secure random bytes.
    virtual double random() = 0;
    virtual std::vector<std::uint8_t> randomBytes(std::size_t count) = 0;
};

class Together {
  public:
    struct InviteShown {
        std::string code;
        friend bool operator==(const InviteShown&, const InviteShown&) = default;
    };
    struct ComparingShown {
        std::vector<std::string> pictures;
        friend bool operator==(const ComparingShown&, const ComparingShown&) = default;
    };
    struct EndedShown {
        PairingWindow::Ending ending = PairingWindow::Ending::failed;
        friend bool operator==(const EndedShown&, const EndedShown&) = default;
    };
    using Pairing = std::variant<InviteShown, ComparingShown, EndedShown, PairingWindow::Idle, PairingWindow::Working,
                                 PairingWindow::Confirmed, PairingWindow::Paired>;

    struct SentNote {
        enum class Kind { delivered, later, full, notMade };
        Kind kind = Kind::notMade;
        std::optional<Keepsake::Kind> item{}; // delivered: a gift or a letter
        // delivered: the friend was connected to the relay, which hands it over at once.
        bool reachesNow = false;
        // later: when it is tried again on this connection (whole seconds since 1970); none when it
        // waits for the next connection.
        std::optional<std::int64_t> retryAt{};
        friend bool operator==(const SentNote&, const SentNote&) = default;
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
        KeepsakeBox keepsakes;
        Outbox outbox;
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

    const Published& published() const { return pub_; }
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
    TogetherLink& link() { return link_; }

    // ---- Pairing ----
    TogetherPairing& pairing() { return pairing_; }
    void unpair();

    // ---- Together mode ----
    TogetherSession& session() { return session_; }
    // The stage was made again: the friend's figure, the carried keepsake and the ball come back.
    void stageReady();

    // ---- Games ----
    TogetherGames& games() { return games_; }

    // The user touched the own pet: it may catch the friend's ball or open a carried keepsake.
    void petTouched(const std::string& gesture);

    // ---- Gifts and letters ----
    GiftsAndLetters& gifts() { return gifts_; }

    // ---- The friend's pet beside one's own ----
    PartnerFigure& figure() { return figure_; }

    // For tests and diagnostics.
    const NoticeSender& noticeSender() const { return noticeSender_; }
    std::optional<std::int64_t> armedDelay() const { return armedDelay_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }

  private:
    friend class GiftsAndLetters;
    friend class PartnerFigure;
    friend class TogetherGames;
    friend class TogetherLink;
    friend class TogetherPairing;
    friend class TogetherSession;

    // Notifies the observers once, after the outermost operation, when it changed what they read.
    class Batch {
      public:
        explicit Batch(Together& owner) : owner_(owner) {
            if (owner_.depth_++ == 0) before_ = owner_.pub_;
        }
        ~Batch() {
            if (--owner_.depth_ != 0 || !before_ || *before_ == owner_.pub_) return;
            if (!(before_->mark == owner_.pub_.mark) && owner_.markChanged) owner_.markChanged(owner_.pub_.mark);
            if (owner_.changed) owner_.changed();
            owner_.tellListeners();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Together& owner_;
        std::optional<Published> before_;
    };

    void tellListeners();

    void refresh();
    void schedule();
    void partnerEnded();
    void sendNotices();
    void noticeAnswered(const UnpairNotice& sent, const TogetherHost::Answer& answer);
    bool relay() const { return host_.relayConfigured(); }
    bool pairFileSays();

    // A new pair was saved: the link to the new friend opens.
    void pairSaved();

    // The pieces send over the link through the controller.
    bool canSend() const { return link_.canSend(); }
    std::optional<std::string> sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                         std::int64_t at);

    // A message from the friend, handed on by the link to the piece it is for.
    void received(const PartnerMessage& message, std::int64_t now);
    void toStage(const std::optional<std::string>& text);

    TogetherHost& host_;
    Published pub_;
    std::optional<std::filesystem::path> folder_;
    const SecretStore* keys_ = nullptr;
    TogetherLink link_{*this};
    NoticeSender noticeSender_;
    bool sendingNotice_ = false;
    bool started_ = false;
    bool pairFileUnreadable_ = false;
    std::optional<std::int64_t> armedDelay_;
    int depth_ = 0;
    std::vector<std::weak_ptr<const std::function<void()>>> listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TogetherPairing pairing_{*this};
    TogetherGames games_{*this};
    TogetherSession session_{*this};
    GiftsAndLetters gifts_{*this};
    PartnerFigure figure_{*this};
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Together::SentNote::Kind, "delivered", "later", "full", "notMade");
