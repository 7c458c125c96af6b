#pragma once
// The friend's presence and the link to the friend, as the Together controller runs them: what
// the computer says of the user (the presence inputs, sleep, the locked session and screen), the
// relay client over the pair socket with the socket's reports, when the link opens and closes, the
// status sent to the friend, and the friend's presence as the link reports it. The rules of when to
// be reachable are the framework's PresencePolicy; this piece opens and closes the link by them,
// reads what arrives and hands each message to the piece it is for.
//
// Owned by Together and reached through `Together::link()`. Main-thread only.
#include "pairing/ActedFilter.h"
#include "pairing/RelayClient.h"
#include "together/Presence.h"
#include "together/TogetherCore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class GiftsAndLetters;
class TogetherSession;

class TogetherLink {
  public:
    TogetherLink(TogetherCore& core, TogetherSession& session, GiftsAndLetters& gifts);
    TogetherLink(const TogetherLink&) = delete;
    TogetherLink& operator=(const TogetherLink&) = delete;

    // What the app model says of the user and the pet.
    void setInputs(const PresenceInputs& inputs);
    // System events.
    void willSleep();
    void didWake();
    void sessionResigned();
    void sessionBecameActive();
    void screenLocked(bool locked);
    void networkChanged();

    // ---- The pair socket's reports ----
    void opened();
    void text(const std::string& text);
    void frame(const std::vector<std::uint8_t>& frame);
    void pong();
    void closed();

    // The link is open, secure and the friend is here: a message sent now reaches them.
    bool canSend() const;
    // For tests and diagnostics.
    const RelayClient* client() const { return client_ ? &*client_ : nullptr; }
    RelayClient* client() { return client_ ? &*client_ : nullptr; }

    // ---- What the other pieces and the controller ask of the link ----
    // The friend's presence as last shown, and the mark's (none while unpaired).
    PartnerPresence::Shown partner() const { return partner_; }
    std::optional<PartnerPresence::Shown> markShown() const { return markShown_; }
    // The own pet sleeps: the friend's side does not take a request to play from a sleeping pet.
    bool petAsleep() const { return base_.petAsleep; }
    // Opens or closes the link as the presence rules decide, and sends a changed status.
    void follow(std::int64_t now);
    void tick(std::int64_t now);
    std::optional<std::int64_t> nextWake() const;
    void disconnect();
    // Stops the client and closes its socket, without telling the friend's presence.
    void close();
    // A new or ended pair: nothing is known of the friend's presence.
    void forgetPresence();
    void showPartner();
    std::optional<std::string> sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                         std::int64_t at);

  private:
    PresenceInputs inputs() const;
    void distrust();
    void openPair(std::int64_t now);
    void sendStatus(PresencePolicy::Status status, std::int64_t now);
    void lostPartner();
    void handle(const RelayClient::Events& events);
    void greet(std::int64_t now);

    TogetherCore& core_;
    TogetherSession& session_;
    GiftsAndLetters& gifts_;
    PresenceInputs base_;
    bool locked_ = false;
    bool screenLocked_ = false;
    bool asleep_ = false;
    PresencePolicy policy_;
    PartnerPresence presence_;
    PartnerPresence::Shown partner_ = PartnerPresence::Shown::unknown;
    std::optional<PartnerPresence::Shown> markShown_;
    std::optional<PresencePolicy::Status> sentStatus_;
    std::int64_t startedAt_;
    ActedFilter filter_;
    std::optional<RelayClient> client_;
};

} // namespace pelorix
