#include "together/GiftsAndLetters.h"

#include "together/TogetherLink.h"

#include "pairing/KeptSeal.h"
#include "pairing/PairStore.h"
#include "pairing/PartnerCatalog.h"
#include "pairing/RelayMessage.h"
#include "platform/SafeText.h"
#include "protocol/ShellText.h"
#include "storage/Log.h"

#include <algorithm>

namespace pelorix {

namespace {

// How long a post the relay refused for now waits when the relay gave no hint.
constexpr std::int64_t outboxRetrySeconds = 30;

} // namespace

void GiftsAndLetters::load(const std::filesystem::path& folder) {
    auto box = KeepsakeBox::load(folder);
    keepsakesRead_ = box.ok();
    if (box.ok()) {
        keepsakes_ = std::move(*box);
    } else {
        keepsakes_ = KeepsakeBox{};
        Log::problem(Log::Category::storage, "the keepsakes could not be read");
    }
    auto outbox = Outbox::load(folder);
    outboxRead_ = outbox.ok();
    if (outbox.ok()) {
        outbox_ = std::move(*outbox);
    } else {
        outbox_ = Outbox{};
        Log::problem(Log::Category::storage, "the outbox could not be read");
    }
}

void GiftsAndLetters::clear() {
    keepsakes_ = KeepsakeBox{};
    outbox_ = Outbox{};
    keepsakesRead_ = true;
    outboxRead_ = true;
    sentNote_.reset();
    showCarried();
}

void GiftsAndLetters::newPair() {
    // A new pair starts with an empty outbox: the old pair's folder went with its pairing.
    if (!outboxRead_ || !core_.folder()) return;
    auto outbox = Outbox::load(*core_.folder());
    if (outbox.ok()) outbox_ = std::move(*outbox);
}

void GiftsAndLetters::linkLost() {
    outbox_.socketClosed();
    // The next connection's ready posts again at once, so a post refused for now is no longer tried
    // at the time it was given: it leaves with the next connection.
    retryAt_.reset();
    if (auto& note = sentNote_; note && note->kind == SentNote::Kind::later) note->retryAt.reset();
    canPost_ = false;
}

void GiftsAndLetters::ready() {
    const RelayClient* client = link_.client();
    canPost_ = client && client->keepsItems();
    if (canPost_) pump();
}

void GiftsAndLetters::tick(std::int64_t now) {
    if (retryAt_ && *retryAt_ <= now) {
        retryAt_.reset();
        pump();
    }
}

std::optional<std::pair<std::string, std::string>> GiftsAndLetters::sealAway(const std::string& kind,
                                                                          std::map<std::string, JSONText::Value> fields) {
    // While the relay has the link and keeps items, the link seals; otherwise the item is sealed
    // from the pair file and the identity, to wait in the outbox until the link opens.
    RelayClient* client = link_.client();
    if (client && client->keepsItems()) return client->seal(kind, std::move(fields));
    if (!core_.folder() || !core_.keys()) return std::nullopt;
    const auto loaded = PairFile::load(*core_.folder());
    if (!loaded.ok() || !loaded->has_value()) return std::nullopt;
    const PairRecord& record = **loaded;
    const auto identity = IdentityStore::load(*core_.keys());
    if (!identity) return std::nullopt;
    const auto message = PartnerMessage::make(kind, std::move(fields));
    if (!message) return std::nullopt;
    const auto ephemeral = core_.host().randomBytes(32);
    const auto sealed = KeptSeal::seal(message->bytes(), record.pair, record.role, identity->staticPrivate().bytes(),
                                       record.partnerDk, ephemeral);
    if (!sealed) return std::nullopt;
    const auto text = RelayMessage::make("post", {{"item", *sealed}});
    if (!text) return std::nullopt;
    return std::make_pair(text->text(), KeptSeal::id(*sealed));
}

void GiftsAndLetters::send(const std::optional<std::string>& gift, const std::string& note) {
    TogetherCore::Batch batch(core_);
    const std::int64_t sent = core_.host().wallSeconds();
    std::map<std::string, JSONText::Value> fields = {{"note", SafeText::clean(note, KeepsakeBox::noteChars)},
                                                     {"sent", sent}};
    if (gift) {
        const auto offered = GiftCatalog::offered();
        if (std::find(offered.begin(), offered.end(), *gift) == offered.end()) return;
        fields["item"] = *gift;
    }
    const Keepsake::Kind kind = gift ? Keepsake::Kind::gift : Keepsake::Kind::letter;
    if (!core_.paired() || !outboxRead_ || outbox_.isFull()) {
        sentNote_ = SentNote{.kind = SentNote::Kind::notMade};
        return;
    }
    const auto sealed = sealAway(std::string(rawValue(kind)), std::move(fields));
    if (!sealed || !outbox_.add(sealed->second, sealed->first, kind, sent)) {
        sentNote_ = SentNote{.kind = SentNote::Kind::notMade};
        return;
    }
    sentNote_.reset();
    saveOutbox();
    pump();
    Log::note(Log::Category::together, "a gift or a letter waits for the relay");
}

void GiftsAndLetters::pump() {
    RelayClient* client = link_.client();
    if (!client || !client->keepsItems()) return;
    // A post refused for now waits for the relay's hint before it is tried again.
    if (retryAt_) return;
    auto& outbox = outbox_;
    const auto entry = outbox.next();
    if (!entry) return;
    if (!client->post(entry->text)) outbox.socketClosed();
}

void GiftsAndLetters::posted(const std::string& id) {
    const auto answer = outbox_.posted(id);
    if (const auto* delivered = std::get_if<Outbox::Delivered>(&answer)) {
        // A friend connected to the relay (here or with a sleeping pet) is handed the post at once.
        const auto partner = link_.partner();
        const bool online = partner == PartnerPresence::Shown::here || partner == PartnerPresence::Shown::asleep;
        sentNote_ = SentNote{.kind = SentNote::Kind::delivered, .item = delivered->entry.kind, .reachesNow = online};
    }
    saveOutbox();
    pump();
}

void GiftsAndLetters::refused(const PairChannel::Refused& refused) {
    static const std::vector<std::string> limits = {"items_waiting", "member_items", "frame_bytes", "member_rate"};
    const auto& limit = refused.limit;
    if (limit && std::find(limits.begin(), limits.end(), *limit) == limits.end()) return;
    // A refusal without a limit (the relay cannot store anything just now) is one for now too: left in
    // flight, the post would hold back everything after it for the rest of the connection.
    const auto answer = outbox_.refused(limit);
    if (std::holds_alternative<Outbox::Refused>(answer)) {
        sentNote_ = SentNote{.kind = SentNote::Kind::full};
    } else if (std::holds_alternative<Outbox::Undeliverable>(answer)) {
        // Too large for the relay ever to keep: it was dropped, and not for the friend's full box.
        sentNote_ = SentNote{.kind = SentNote::Kind::notMade};
    } else if (std::holds_alternative<Outbox::Later>(answer)) {
        const std::int64_t seconds = std::clamp<std::int64_t>(refused.retrySeconds.value_or(outboxRetrySeconds), 1, 3600);
        retryAt_ = core_.host().now() + seconds * 1000;
        sentNote_ = SentNote{.kind = SentNote::Kind::later, .retryAt = core_.host().wallSeconds() + seconds};
    } else {
        return;
    }
    saveOutbox();
}

void GiftsAndLetters::arrived(const std::string& id, const PartnerMessage& message,
                              const std::vector<std::uint8_t>& ephemeral) {
    RelayClient* client = link_.client();
    const auto& folder = core_.folder();
    // An unreadable box is never written over: the relay keeps the item until it can be kept.
    if (!folder || !keepsakesRead_) return;
    const auto outcome = keepsakes_.receive(id, message, ephemeral, core_.host().wallSeconds());
    if (std::holds_alternative<KeepsakeBox::Kept>(outcome)) {
        if (!keepsakes_.save(*folder).ok()) {
            Log::problem(Log::Category::storage, "the keepsakes were not saved");
            auto again = KeepsakeBox::load(*folder);
            if (again.ok()) keepsakes_ = std::move(*again);
            return;
        }
        if (client) client->got(id);
        showCarried();
        Log::note(Log::Category::together, "a gift or a letter arrived");
        return;
    }
    // A repeat, a stale item and one this version can never keep are all let go at the relay, so
    // that they are not handed over again on every connection.
    if (client) client->got(id);
}

void GiftsAndLetters::saveKeepsakes() {
    const auto& folder = core_.folder();
    if (!folder || !keepsakesRead_) return;
    if (!keepsakes_.save(*folder).ok())
        Log::problem(Log::Category::storage, "the keepsakes were not saved");
}

void GiftsAndLetters::saveOutbox() {
    const auto& folder = core_.folder();
    if (!folder || !outboxRead_) return;
    if (!outbox_.save(*folder).ok()) Log::problem(Log::Category::storage, "the outbox was not saved");
}

void GiftsAndLetters::showCarried() {
    if (!core_.hasStage()) return;
    const auto carried = keepsakes_.carried();
    core_.toStage(ShellText::carry(carried ? rawValue(carried->kind) : "none"));
}

void GiftsAndLetters::openCarried() {
    auto& keepsakes = keepsakes_;
    if (!keepsakes.carried() || !core_.folder()) return;
    const auto keepsake = keepsakes.openCarried();
    saveKeepsakes();
    showCarried();
    if (!keepsake) return;
    if (keepsake->kind == Keepsake::Kind::gift) core_.toStage(ShellText::shower(keepsake->item.value_or("")));
    if (!keepsake->note.empty()) core_.toStage(ShellText::say(keepsake->note, ShellText::Tone::plain));
}

void GiftsAndLetters::dropOutbox() { outbox_ = Outbox{}; }

void GiftsAndLetters::forget(const std::string& id) {
    TogetherCore::Batch batch(core_);
    keepsakes_.remove(id);
    saveKeepsakes();
    showCarried();
}

void GiftsAndLetters::muteNotes(bool on) {
    TogetherCore::Batch batch(core_);
    keepsakes_.setMuted(on);
    saveKeepsakes();
}

} // namespace pelorix
