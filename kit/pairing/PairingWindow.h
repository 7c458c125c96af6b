#pragma once
// The state machine behind the pairing screen: starts a pairing by invitation or by a typed code,
// holds the room's flow, shows the invite code and then the pictures, guards the user's answer
// with the consent gate and the arming of the pair buttons, counts rooms cut after the pictures,
// and ends paired or in one of eight endings. A plain value: every input is a call with the time,
// and whatever must be done comes back as effects for the owner to perform in order.
#include "pairing/Identity.h"
#include "pairing/PairRecord.h"
#include "pairing/PairingFlow.h"
#include "pairing/PairingGuards.h"
#include "platform/RawEnum.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

class PairingWindow {
  public:
    using Bytes = std::vector<std::uint8_t>;

    enum class Ending { declined, expired, interrupted, cutAfterCode, wrongCode, busy, needsUpdate, failed };

    struct Invite {
        std::string code;
        friend bool operator==(const Invite&, const Invite&) = default;
    };
    struct Comparing {
        std::array<int, 4> code{};
        friend bool operator==(const Comparing&, const Comparing&) = default;
    };
    struct Ended {
        Ending ending = Ending::failed;
        friend bool operator==(const Ended&, const Ended&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Working {
        friend bool operator==(const Working&, const Working&) = default;
    };
    struct Confirmed {
        friend bool operator==(const Confirmed&, const Confirmed&) = default;
    };
    struct Paired {
        friend bool operator==(const Paired&, const Paired&) = default;
    };
    using State = std::variant<Invite, Comparing, Ended, Idle, Working, Confirmed, Paired>;

    // Send the signed invite request; report with inviteAnswered, or failed when it cannot be made.
    struct PostInvite {
        std::int64_t attempt = 0;
        friend bool operator==(const PostInvite&, const PostInvite&) = default;
    };
    // Send the redeem request with the normalised code.
    struct PostRedeem {
        std::string code;
        std::int64_t attempt = 0;
        friend bool operator==(const PostRedeem&, const PostRedeem&) = default;
    };
    struct OpenRoom {
        Bytes room;
        friend bool operator==(const OpenRoom&, const OpenRoom&) = default;
    };
    struct Send {
        std::string text;
        friend bool operator==(const Send&, const Send&) = default;
    };
    // Store the record as the pair file, then report with saved().
    struct Save {
        PairRecord record;
        friend bool operator==(const Save&, const Save&) = default;
    };
    // One timer calling armCheck at that time; absent cancels it.
    struct ArmAt {
        std::optional<std::int64_t> time;
        friend bool operator==(const ArmAt&, const ArmAt&) = default;
    };
    // Whether pictures wait for the user's answer.
    struct Arrival {
        bool waiting = false;
        friend bool operator==(const Arrival&, const Arrival&) = default;
    };
    // Rooms cut after the pictures within the last day, for the log.
    struct InterruptedToday {
        std::size_t count = 0;
        friend bool operator==(const InterruptedToday&, const InterruptedToday&) = default;
    };
    struct CloseRoom {
        friend bool operator==(const CloseRoom&, const CloseRoom&) = default;
    };
    using Effect = std::variant<PostInvite, PostRedeem, OpenRoom, Send, Save, ArmAt, Arrival, InterruptedToday, CloseRoom>;
    using Effects = std::vector<Effect>;

    const State& state() const { return state_; }
    bool armed() const { return armed_; }
    bool interference() const { return interference_; }
    std::int64_t attempt() const { return attempt_; }
    bool canStart() const;
    bool inRoom() const { return flow_.has_value(); }
    const std::optional<PairingFlow>& flow() const { return flow_; }

    Effects invite(bool paired);
    Effects enter(std::string_view code, bool paired);
    void failed(std::int64_t attempt);

    Effects inviteAnswered(std::int64_t attempt, std::optional<int> status, std::optional<std::string> code,
                           std::optional<Bytes> room, std::optional<Bytes> token, const Identity& identity,
                           std::span<const std::uint8_t> r);
    Effects redeemAnswered(std::int64_t attempt, std::optional<int> status, std::optional<Bytes> room,
                           std::optional<Bytes> token, const Identity& identity, std::span<const std::uint8_t> r);
    // An invite answer's status as an ending: none failed, 426 needsUpdate, 429 or 503 busy.
    static Ending ending(std::optional<int> status);

    Effects roomOpened(std::int64_t at);
    Effects roomText(std::string_view text, std::int64_t at);
    Effects roomLost(std::int64_t at);

    Effects window(bool key, std::int64_t at);
    void armCheck(std::int64_t at);
    Effects consent(bool yes, std::int64_t at);
    Effects cancel();
    Effects forget();
    void saved(bool ok);

  private:
    bool busy() const;
    Effects perform(const PairingFlow::Outputs& outputs, std::optional<std::int64_t> at);
    Effects closeRoom();
    Effects decide(bool yes, std::int64_t at);
    Effects roomAnswer(std::optional<Bytes> room, std::optional<Bytes> token, const Identity& identity,
                       std::span<const std::uint8_t> r);

    State state_ = Idle{};
    bool armed_ = false;
    bool interference_ = false;
    std::int64_t attempt_ = 0;
    std::optional<PairingFlow> flow_;
    ConsentGate gate_;
    std::optional<ConsentGate::Ticket> ticket_;
    bool codeShown_ = false;
    PairButtonArming arming_;
    bool windowKey_ = false;
    InterruptedRooms rooms_;
    bool saving_ = false;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PairingWindow::Ending, "declined", "expired", "interrupted", "cutAfterCode", "wrongCode",
                  "busy", "needsUpdate", "failed");
