#pragma once
// Gifts and letters between the two friends, as the Together controller runs them: the outbox of
// sealed items waiting for the relay, the relay's answers to each post, the keepsake box of what
// arrived, and the carried keepsake the own pet opens when touched. Both boxes are this piece's
// alone: it changes and saves them, and the screens read them from here. Both files live in the
// data folder; one that could not be read is never written over.
//
// Owned by Together and reached through `Together::gifts()`. Main-thread only.
#include "pairing/PairChannel.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"
#include "together/TogetherCore.h"
#include "together/TogetherShown.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {

class TogetherLink;

class GiftsAndLetters {
  public:
    using SentNote = pelorix::SentNote;

    GiftsAndLetters(TogetherCore& core, TogetherLink& link) : core_(core), link_(link) {}
    GiftsAndLetters(const GiftsAndLetters&) = delete;
    GiftsAndLetters& operator=(const GiftsAndLetters&) = delete;

    // A gift from the catalogue (absent: a letter) with its note, sealed for the friend.
    void send(const std::optional<std::string>& gift, const std::string& note);
    void forget(const std::string& id);
    void muteNotes(bool on);

    // Whether the keepsake box and the outbox were read at attach (unreadable ones are never
    // written over).
    bool keepsakesRead() const { return keepsakesRead_; }
    bool outboxRead() const { return outboxRead_; }

    const KeepsakeBox& keepsakes() const { return keepsakes_; }
    const Outbox& outbox() const { return outbox_; }
    // The relay has the link and keeps items for the friend: what is sent leaves now.
    bool canPost() const { return canPost_; }
    const std::optional<SentNote>& sentNote() const { return sentNote_; }

    // ---- What the link and the controller ask of the gifts ----
    void load(const std::filesystem::path& folder);
    // The data were deleted: both files start empty.
    void clear();
    // A new pair was saved: its own outbox is read.
    void newPair();
    // The link closed: what was in flight is posted again on the next one.
    void linkLost();
    // The link is ready: the relay keeps items for the friend when it says so.
    void ready();
    void tick(std::int64_t now);
    std::optional<std::int64_t> nextWake() const { return retryAt_; }
    // A touch on the own pet opens the keepsake it carries, if any.
    void openCarried();
    void showCarried();
    // Unpaired, here or by the friend: what waited for them goes with the pairing.
    void dropOutbox();
    void forgetSentNote() { sentNote_.reset(); }
    void posted(const std::string& id);
    void refused(const PairChannel::Refused& refused);
    void arrived(const std::string& id, const PartnerMessage& message, const std::vector<std::uint8_t>& ephemeral);

  private:
    void pump();
    std::optional<std::pair<std::string, std::string>> sealAway(const std::string& kind,
                                                                std::map<std::string, JSONText::Value> fields);
    void saveKeepsakes();
    void saveOutbox();

    TogetherCore& core_;
    TogetherLink& link_;
    KeepsakeBox keepsakes_;
    Outbox outbox_;
    bool canPost_ = false;
    std::optional<SentNote> sentNote_;
    bool keepsakesRead_ = true;
    bool outboxRead_ = true;
    // When a post the relay refused for now is tried again (monotonic ms); none: not waiting.
    std::optional<std::int64_t> retryAt_;
};

} // namespace pelorix
