/*
 * Takes in the gifts and letters a partner sends, and lists the gifts that can be offered. An
 * arriving message passes through receive, which filters it and appends it to items_, so the list
 * runs from oldest to newest arrival: carried and openCarried search it from the back, trimming
 * starts at the front. The keys in seen_ are kept apart from the items, so an item that was
 * removed is still recognised when it comes again. Changes stay in memory until save writes the
 * text of encode; load and decode rebuild the box under the same count limits.
 */
#include "together/Keepsakes.h"

#include "pairing/PartnerCatalog.h"
#include "pairing/WireBytes.h"
#include "platform/JSONText.h"
#include "platform/SafeText.h"
#include "together/Millis.h"
#include "together/WireFields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

bool isGiftId(std::string_view text) {
    return PartnerCatalog::matches(PartnerCatalog::Shape::id, text);
}

// Drops from the front, where the oldest entries are. The size test must come first: with fewer
// than `most` entries, end() minus `most` would point before the list. With 513 keys and a limit
// of 512, one key goes.
template <class T> void keepLast(std::vector<T>& list, std::size_t most) {
    if (list.size() > most) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(most));
}

// One keepsake of the file; absent when a required key is missing or of the wrong type.
std::optional<Keepsake> keepsakeOf(const nlohmann::json& value) {
    const auto* id = JSONText::member(value, "id");
    const auto* kind = JSONText::member(value, "kind");
    const auto* note = JSONText::member(value, "note");
    const auto* opened = JSONText::member(value, "opened");
    const auto sent = JSONText::integerNumber(JSONText::member(value, "sent"));
    const auto arrived = JSONText::integerNumber(JSONText::member(value, "arrived"));
    const auto* item = JSONText::optionalMember(value, "item");
    // The null tests stand before the type tests because each pointer is dereferenced right after.
    // Only "item" may be absent, but when present it must be a string.
    if (!id || !id->is_string() || !kind || !kind->is_string() || !note || !note->is_string() || !opened ||
        !opened->is_boolean() || !sent || !arrived || (item && !item->is_string()))
        return std::nullopt;
    // An unknown kind counts as a broken entry, and decode then refuses the whole text.
    const auto kindValue = fromRaw<Keepsake::Kind>(kind->get_ref<const std::string&>());
    if (!kindValue) return std::nullopt;
    Keepsake out;
    out.id = id->get<std::string>();
    out.kind = *kindValue;
    if (item) out.item = item->get<std::string>();
    out.note = note->get<std::string>();
    out.sent = *sent;
    out.arrived = *arrived;
    out.opened = opened->get<bool>();
    return out;
}

} // namespace

KeepsakeBox::Outcome KeepsakeBox::receive(std::string_view id, const PartnerMessage& message,
                                          std::span<const std::uint8_t> ephemeral, std::int64_t nowSeconds) {
    const auto kind = fromRaw<Keepsake::Kind>(message.t());
    const auto sent = message.integer("sent");
    // An id the file could not hold again would lose the keepsake on the next launch.
    if (!kind || !sent || !StoredFile::isItemId(id)) return NotKept{};
    const std::string key = WireBytes::hex(ephemeral);
    // Two tests for a repeat: the key catches an item already removed from the box, the id catches
    // one still in the box whose key has dropped out of seen_.
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return Repeated{};
    if (std::any_of(items_.begin(), items_.end(), [&](const Keepsake& k) { return k.id == id; })) return Repeated{};
    // The key is recorded before the age test, so a stale item delivered again is answered as
    // Repeated, not as Stale.
    seen_.push_back(key);
    keepLast(seen_, maxSeen);
    // Both bounds are inclusive: at 10,000,000 a sent time from 7,408,000 to 10,000,300 passes.
    // The sums saturate, whatever the unit, so an extreme clock value cannot wrap round and turn
    // the test over.
    if (*sent > Millis::plus(nowSeconds, futureSeconds) || *sent < Millis::minus(nowSeconds, maxAgeSeconds))
        return Stale{};

    Keepsake keepsake;
    keepsake.id = std::string(id);
    keepsake.kind = *kind;
    if (*kind == Keepsake::Kind::gift) {
        const auto& unknown = message.unknownIds();
        // A gift whose item is among the message's unknown ids is still kept, with `item` left
        // empty.
        if (std::find(unknown.begin(), unknown.end(), "item") == unknown.end()) keepsake.item = message.string("item");
    }
    // While muted the note is not stored at all, so unmuting later cannot bring it back.
    if (!muted_) keepsake.note = message.shown("note").value_or("");
    keepsake.sent = *sent;
    keepsake.arrived = nowSeconds;
    items_.push_back(keepsake);
    // The oldest opened keepsake goes first, and an unopened one only when none is opened. The new
    // arrival sits unopened at the back behind 500 others, so it is never the one erased.
    while (items_.size() > maxKept) {
        const auto opened = std::find_if(items_.begin(), items_.end(), [](const Keepsake& k) { return k.opened; });
        items_.erase(opened != items_.end() ? opened : items_.begin());
    }
    // items_ holds its own copy by now, so the local one can be moved out.
    return Kept{std::move(keepsake)};
}

std::optional<Keepsake> KeepsakeBox::carried() const {
    const auto found = std::find_if(items_.rbegin(), items_.rend(), [](const Keepsake& k) { return !k.opened; });
    if (found == items_.rend()) return std::nullopt;
    return *found;
}

int KeepsakeBox::waiting() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Keepsake& k) { return !k.opened; }));
}

// Makes the same search as carried, so it opens the keepsake carried would have returned. The
// result is a copy with `opened` already true; the next call moves on to the next older unopened
// one.
std::optional<Keepsake> KeepsakeBox::openCarried() {
    const auto found = std::find_if(items_.rbegin(), items_.rend(), [](const Keepsake& k) { return !k.opened; });
    if (found == items_.rend()) return std::nullopt;
    found->opened = true;
    return *found;
}

// Leaves seen_ alone, so a redelivery under the same key is still a repeat. An id that is not in
// the box changes nothing.
void KeepsakeBox::remove(std::string_view id) {
    std::erase_if(items_, [&](const Keepsake& k) { return k.id == id; });
}

void KeepsakeBox::setMuted(bool value) {
    muted_ = value;
    if (value)
        for (auto& keepsake : items_)
            keepsake.note.clear();
}

std::optional<std::string> KeepsakeBox::encode() const {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& k : items_) {
        nlohmann::json item{{"arrived", k.arrived}, {"id", k.id},         {"kind", std::string(rawValue(k.kind))},
                            {"note", k.note},       {"opened", k.opened}, {"sent", k.sent}};
        // Written only when there is one, which keepsakeOf accepts as an absent key.
        if (k.item) item["item"] = *k.item;
        items.push_back(std::move(item));
    }
    const nlohmann::json box{{"items", std::move(items)}, {"muted", muted_}, {"seen", seen_}, {"version", version}};
    return JSONText::writeJson(box);
}

Result<KeepsakeBox, StoredFileError> KeepsakeBox::decode(std::string_view text) {
    const StoredFileError malformed{StoredFileError::Kind::malformed, 0};
    const auto parsed = JSONText::parseJson(text);
    if (!parsed || !parsed->is_object()) return fail(malformed);
    const auto* versionValue = JSONText::member(*parsed, "version");
    const auto* items = JSONText::member(*parsed, "items");
    const auto* muted = JSONText::member(*parsed, "muted");
    const auto* seen = JSONText::member(*parsed, "seen");
    // A version that is no number is malformed; a number other than 1 is reported as a version
    // problem, so the caller can tell the two apart.
    if (!versionValue || !versionValue->is_number()) return fail(malformed);
    // A newer build's file may be shaped otherwise: its version is told before its shape.
    if (JSONText::wholeNumber(*versionValue) != version) return fail(StoredFileError{StoredFileError::Kind::version, 0});
    if (!items || !items->is_array() || !muted || !muted->is_boolean() || !seen || !seen->is_array())
        return fail(malformed);

    KeepsakeBox box;
    box.muted_ = muted->get<bool>();
    // Entries are gathered aside first, because they are trimmed to the newest 500 before the
    // checks that drop or clear them.
    std::vector<Keepsake> read;
    read.reserve(items->size());
    for (const auto& value : *items) {
        auto keepsake = keepsakeOf(value);
        if (!keepsake) return fail(malformed);
        read.push_back(std::move(*keepsake));
    }
    for (const auto& value : *seen) {
        if (!value.is_string()) return fail(malformed);
        box.seen_.push_back(value.get<std::string>());
    }
    keepLast(read, maxKept);
    keepLast(box.seen_, maxSeen);
    for (auto& keepsake : read) {
        // The trimming has already happened, so a dropped entry is not replaced by an older one:
        // 501 entries with a bad id on the last leave 499.
        if (!StoredFile::isItemId(keepsake.id)) continue;
        // Only the gift id is cleared here; the keepsake itself stays.
        if (keepsake.item && !isGiftId(*keepsake.item)) keepsake.item.reset();
        // The stored note is cleaned again on reading, since the text of the file may not be what
        // encode wrote. A muted box loses any notes the file still has.
        keepsake.note = box.muted_ ? std::string() : SafeText::clean(keepsake.note, noteChars);
        box.items_.push_back(std::move(keepsake));
    }
    return box;
}

Result<KeepsakeBox, StoredFileError> KeepsakeBox::load(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(folder / fileName, maxBytes);
    if (!bytes) {
        if (bytes.problem().kind == AtomicFile::ReadError::Kind::missing) return KeepsakeBox{};
        return fail(StoredFileError::of(bytes.problem()));
    }
    return decode(*bytes);
}

Result<Done, StorageError> KeepsakeBox::save(const std::filesystem::path& folder) const {
    const auto text = encode();
    // Without a text nothing is written, so the earlier file is left untouched.
    if (!text) return fail(StorageError{StorageError::Kind::encoding, 0});
    return AtomicFile::write(folder / fileName, *text);
}

const std::vector<std::string>& GiftCatalog::basics() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> gifts{"yarn", "rose"};
    return gifts;
}

std::vector<std::string> GiftCatalog::offered(std::span<const std::string> extra) {
    std::vector<std::string> out;
    const auto offer = [&](const std::string& id) {
        // The duplicate test covers `extra` against the basics as well: an extra "rose" adds
        // nothing when the basic one is already in.
        if (WireFields::listed("gifts", id) && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    };
    for (const auto& id : basics())
        offer(id);
    for (const auto& id : extra)
        offer(id);
    return out;
}

} // namespace pelorix
