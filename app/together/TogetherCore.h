#pragma once
// What the Together controller shares with each of its pieces, and nothing more: its surroundings
// (the host), the data folder and keys it was attached to, the pairing's own facts it keeps (paired,
// the need to update), the app model's callbacks, the one timer, and the batch every operation is
// told to the screens in. Each piece keeps its own state and is handed this and the pieces it works
// with; none reaches into the controller's fields.
#include "storage/KeyStore.h"
#include "together/PartnerCard.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class PartnerMessage;
class RelayTransport;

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

class TogetherCore {
  public:
    // Holds the screens' news back until the outermost operation ends: what changed is told once.
    class Batch {
      public:
        explicit Batch(TogetherCore& core) : core_(core) { core_.opening(); }
        ~Batch() { core_.closing(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        TogetherCore& core_;
    };

    TogetherCore() = default;
    TogetherCore(const TogetherCore&) = delete;
    TogetherCore& operator=(const TogetherCore&) = delete;

    virtual TogetherHost& host() = 0;
    bool relay() { return host().relayConfigured(); }
    virtual const std::optional<std::filesystem::path>& folder() const = 0;
    virtual const SecretStore* keys() const = 0;
    // Callbacks (HTTP answers, the link's lost socket) hold the controller weakly through this.
    virtual std::weak_ptr<bool> alive() const = 0;

    virtual bool paired() const = 0;
    // The pair file is there but cannot be read: no new pairing is saved over it.
    virtual bool pairFileUnreadable() const = 0;
    virtual bool needsUpdate() const = 0;
    // The relay or the friend speaks a version this one does not.
    virtual void mustUpdate() = 0;

    // Sets the one timer for the earliest thing any piece waits for.
    virtual void schedule() = 0;
    // Opens or closes the link as the presence rules now decide, sends a waiting unpair notice and
    // sets the timer.
    virtual void refresh() = 0;
    // The computer woke or the network changed: a waiting unpair notice is tried again soon.
    virtual void noticesSoon(std::int64_t now) = 0;
    // A new pair was saved: the link to the new friend opens.
    virtual void pairSaved() = 0;
    // The friend ended the pairing from their side.
    virtual void partnerEnded() = 0;
    // A message from the friend, for the piece it is for.
    virtual void received(const PartnerMessage& message, std::int64_t now) = 0;

    // The app model's callbacks; each does nothing when it is not installed.
    virtual void toStage(const std::optional<std::string>& text) = 0;
    virtual bool hasStage() const = 0;
    virtual void scenePlayed(const std::string& name) = 0;
    virtual void tellFelt(const std::string& nickname, const std::string& gesture, Accent accent) = 0;
    virtual PartnerCard::Mine myCard() const = 0;
    virtual bool multiplayerIsOn() const = 0;
    virtual void turnMultiplayer(bool on) = 0;

  protected:
    virtual ~TogetherCore() = default;

  private:
    virtual void opening() = 0;
    virtual void closing() = 0;
};

} // namespace pelorix
