/*
 * Queues sealed posts for the relay and settles each one by the answer that comes back. add
 * appends, next hands out the front entry and marks it in inFlight_, and nothing more is handed
 * out until posted, refused or socketClosed clears that mark. An entry stays in the list while it
 * is in flight, so a lost connection loses no post. The mark and the list have to change together:
 * whoever removes the entry in flight must also clear inFlight_, or next would stay silent.
 */
#include "together/Outbox.h"

#include "pairing/KeptSeal.h"
#include "pairing/PairStore.h"
#include "pairing/RelayMessage.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

namespace pelorix {

namespace {

// Whether the text is a post this client may send on the pair socket and the relay will report
// back under this id.
bool isPostFor(std::string_view id, std::string_view text) {
    // The id is compared with the one computed from the sealed bytes inside the post, so a text
    // filed under a wrong id is turned away here, before it could wait for an answer that posted
    // would not find.
    if (!StoredFile::isItemId(id)) return false;
    const auto message = RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::pair);
    if (!message || message->t() != "post") return false;
    const auto item = message->bytes("item");
    return item && KeptSeal::id(*item) == id;
}

} // namespace

bool Outbox::add(std::string_view id, std::string_view text, Keepsake::Kind kind, std::int64_t nowSeconds) {
    // The cheap tests come first; the text is decoded only when there is room and the id is new.
    if (isFull() || std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }) ||
        !isPostFor(id, text))
        return false;
    entries_.push_back(Entry{std::string(id), std::string(text), kind, nowSeconds});
    return true;
}

// Returns a copy and leaves the entry at the front. A second call before an answer returns
// nothing, even if more entries wait.
std::optional<Outbox::Entry> Outbox::next() {
    if (inFlight_ || entries_.empty()) return std::nullopt;
    inFlight_ = entries_.front().id;
    return entries_.front();
}

// Looks through the whole list, not just at the entry in flight, so an answer that arrives after
// socketClosed still removes its entry. An unknown id, such as one confirmed twice, gives None.
Outbox::Answer Outbox::posted(std::string_view id) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (found == entries_.end()) return None{};
    // Moved out before the erase, which invalidates `found`; the lines below must use `entry`.
    Entry entry = std::move(*found);
    entries_.erase(found);
    if (inFlight_ == entry.id) inFlight_.reset();
    return Delivered{std::move(entry)};
}

// A refusal carries no id, so it is taken to mean the entry in flight; with none in flight it is
// ignored.
Outbox::Answer Outbox::refused(const std::optional<std::string>& limit) {
    if (!inFlight_) return None{};
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == *inFlight_; });
    if (found == entries_.end()) return None{};
    inFlight_.reset();
    // An absent limit equals neither text and so falls through to Later, as does any other limit.
    if (limit == fullLimit || limit == tooLargeLimit) {
        Entry entry = std::move(*found);
        entries_.erase(found);
        if (limit == fullLimit) return Refused{std::move(entry), std::string(fullLimit)};
        return Undeliverable{std::move(entry), std::string(tooLargeLimit)};
    }
    // The entry keeps its place and the mark is already cleared, so the following next returns the
    // same entry again.
    return Later{*found};
}

std::filesystem::path Outbox::url(const std::filesystem::path& folder) {
    return folder / PairFile::folderName / fileName;
}

std::optional<std::string> Outbox::encode() const {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& e : entries_)
        entries.push_back(
            {{"id", e.id}, {"text", e.text}, {"kind", std::string(rawValue(e.kind))}, {"made", e.made}});
    nlohmann::json out{{"version", version}, {"entries", std::move(entries)}};
    // decode does not read this key back: a loaded outbox has nothing in flight, and its first
    // entry is handed out again.
    if (inFlight_) out["inFlight"] = *inFlight_;
    return JSONText::writeJson(out);
}

Result<Outbox, StoredFileError> Outbox::decode(std::string_view text) {
    const StoredFileError malformed{StoredFileError::Kind::malformed, 0};
    const auto parsed = JSONText::parseJson(text);
    if (!parsed || !parsed->is_object()) return fail(malformed);
    const auto* versionValue = JSONText::member(*parsed, "version");
    if (!versionValue || !versionValue->is_number()) return fail(malformed);
    if (JSONText::wholeNumber(*versionValue) != version) return fail(StoredFileError{StoredFileError::Kind::version, 0});
    const auto* entries = JSONText::member(*parsed, "entries");
    if (!entries || !entries->is_array()) return fail(malformed);
    Outbox box;
    for (const auto& value : *entries) {
        const auto* id = JSONText::member(value, "id");
        const auto* post = JSONText::member(value, "text");
        const auto* kind = JSONText::member(value, "kind");
        const auto made = JSONText::integerNumber(JSONText::member(value, "made"));
        // A missing or mistyped field fails the whole text, unlike the checks further down, which
        // skip one entry.
        if (!id || !id->is_string() || !post || !post->is_string() || !kind || !kind->is_string() || !made)
            return fail(malformed);
        // A kind this build cannot name, or a text the relay would never store under the id, drops
        // that one entry rather than every gift of the file.
        const auto kindValue = fromRaw<Keepsake::Kind>(kind->get_ref<const std::string&>());
        const auto& idText = id->get_ref<const std::string&>();
        const auto& postText = post->get_ref<const std::string&>();
        if (!kindValue || !isPostFor(idText, postText)) continue;
        // Of two entries with the same id the earlier one wins, which keeps the ids unique as add
        // does.
        if (std::any_of(box.entries_.begin(), box.entries_.end(), [&](const Entry& e) { return e.id == idText; }))
            continue;
        // Past the eighth accepted entry the rest are left out, so the oldest posts survive.
        // Skipped entries do not use up a place.
        if (box.entries_.size() < maxWaiting) box.entries_.push_back(Entry{idText, postText, *kindValue, *made});
    }
    return box;
}

Result<Outbox, StoredFileError> Outbox::load(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(url(folder), maxBytes);
    if (!bytes) {
        if (bytes.problem().kind == AtomicFile::ReadError::Kind::missing) return Outbox{};
        return fail(StoredFileError::of(bytes.problem()));
    }
    return decode(*bytes);
}

Result<Done, StorageError> Outbox::save(const std::filesystem::path& folder) const {
    std::error_code error;
    // With the error_code overload a failed lookup does not throw; it reads as no folder and also
    // ends in Done.
    if (!std::filesystem::is_directory(folder / PairFile::folderName, error)) return Done{};
    const auto text = encode();
    if (!text) return fail(StorageError{StorageError::Kind::encoding, 0});
    return AtomicFile::write(url(folder), *text);
}

} // namespace pelorix
