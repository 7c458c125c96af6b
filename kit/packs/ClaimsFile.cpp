/*
 * Stores the Collection's claims as a small JSON file and settles what happens when that file is
 * absent, damaged or newer. Loading goes through find, which reads and decodes and may move a
 * refused file aside; its result goes to open, which gives the claims to begin with and says
 * whether to save at once. Saving goes through write, which first decodes what already stands on
 * disk and replaces it only when it is missing or decodes. Both ways share decode, so they agree
 * on what a good file is.
 */
#include "packs/ClaimsFile.h"

#include "packs/PackCatalog.h"
#include "platform/JSONText.h"

#include <cerrno>
#include <nlohmann/json.hpp>

namespace pelorix::ClaimsFile {

namespace {

using Json = nlohmann::json;

// Any flaw in the entry gives absent, which decode turns into a refusal of the whole file instead
// of dropping the dragon unnoticed.
std::optional<Claim> dragonOf(const Json& member) {
    if (!member.is_object()) return std::nullopt;
    const auto* id = JSONText::member(member, "id");
    const auto* day = JSONText::member(member, "day");
    if (!id || !id->is_string() || !PetID::isValid(id->get_ref<const std::string&>())) return std::nullopt;
    if (!day || !day->is_string() || !PackCatalog::isDay(day->get_ref<const std::string&>())) return std::nullopt;
    Claim claim{"dragon", id->get<std::string>(), std::nullopt, day->get<std::string>()};
    if (const auto* name = JSONText::member(member, "name")) {
        if (!name->is_string()) return std::nullopt;
        // A stored name is one the cleaner would keep as it is; anything else was not written here.
        const auto& text = name->get_ref<const std::string&>();
        if (Claims::clean(text) != text) return std::nullopt;
        claim.name = text;
    }
    return claim;
}

} // namespace

Result<Claims, ClaimsRefusal> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return fail(ClaimsRefusal::corrupt);
    const auto parsed = JSONText::parseJson(bytes);
    if (!parsed || !parsed->is_object()) return fail(ClaimsRefusal::corrupt);
    const auto* version = JSONText::member(*parsed, "schema");
    const auto number = version ? JSONText::finiteNumber(*version) : std::nullopt;
    // Tested before the equality below, which would call a later file corrupt: with schema 1, a 2
    // gives newer, while 0 or a text gives corrupt.
    if (number && *number > schema) return fail(ClaimsRefusal::newer);
    if (!number || *number != schema) return fail(ClaimsRefusal::corrupt);
    const auto* lines = JSONText::member(*parsed, "lines");
    if (!lines || !lines->is_object()) return fail(ClaimsRefusal::corrupt);
    // Stays empty when "lines" holds no dragon; that is a good file with nothing claimed.
    Claims claims;
    // Only the dragon is a Collection line; members of other names are not this version's to judge.
    if (const auto* dragon = JSONText::member(*lines, "dragon")) {
        auto claim = dragonOf(*dragon);
        if (!claim) return fail(ClaimsRefusal::corrupt);
        claims.taken.emplace("dragon", std::move(*claim));
    }
    return claims;
}

std::string encode(const Claims& claims) {
    Json lines = Json::object();
    for (const auto& [line, claim] : claims.taken) {
        Json entry = {{"day", claim.day}, {"id", claim.id}};
        // An unnamed claim gets no key at all. An empty text would not do: clean turns it into
        // nullopt, and dragonOf would then refuse the entry.
        if (claim.name) entry["name"] = *claim.name;
        lines[line] = std::move(entry);
    }
    const Json top = {{"lines", std::move(lines)}, {"schema", schema}};
    // A failure becomes the empty text, which write reports as an encoding error; a real result
    // holds at least the braces.
    return JSONText::writeJson(top, JSONText::IllFormed::mend).value_or(std::string());
}

ClaimsFound find(const std::filesystem::path& folder, double now, OnDamage damage) {
    const auto file = folder / fileName;
    ClaimsFound found;
    const auto bytes = AtomicFile::read(file, maxBytes);
    if (!bytes) {
        switch (bytes.problem().kind) {
        case AtomicFile::ReadError::Kind::missing:
            return found;
        case AtomicFile::ReadError::Kind::unreadable:
            found.kind = ClaimsFound::Kind::unreadable;
            found.refusal = ClaimsRefusal::unreadable;
            return found;
        case AtomicFile::ReadError::Kind::tooLarge:
            // Leaves the switch instead of returning, so an oversized file is refused as corrupt
            // and can be moved aside, while an unreadable one has already returned and stays in
            // place.
            break;
        }
    }
    auto decoded = bytes ? decode(*bytes) : Result<Claims, ClaimsRefusal>(fail(ClaimsRefusal::corrupt));
    if (decoded) {
        found.kind = ClaimsFound::Kind::read;
        found.claims = std::move(*decoded);
        return found;
    }
    found.kind = ClaimsFound::Kind::unreadable;
    found.refusal = decoded.problem();
    // With any other setting the refused file stays under its name, and write then answers
    // inTheWay until it is gone.
    if (damage == OnDamage::setAside) found.aside = AtomicFile::setAside(file, AtomicFile::stampOf(now));
    return found;
}

ClaimsOpening open(const ClaimsFound& found, std::string_view character, const Growth& growth,
                   std::string_view day, const std::function<std::string()>& id) {
    ClaimsOpening opening;
    if (found.kind == ClaimsFound::Kind::read) {
        opening.claims = found.claims;
        return opening;
    }
    // Runs for an unreadable file too, so the dragon is there in memory, but then neither carried
    // nor write is set.
    const bool carried = opening.claims.carryOver(character, growth, day, id);
    if (found.kind == ClaimsFound::Kind::absent) {
        opening.carried = carried;
        // Set even when nothing was carried over: once the empty claims are written, the next find
        // gives read and the carry-over is not tried again.
        opening.write = true;
    }
    return opening;
}

std::optional<Claims> read(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(folder / fileName, maxBytes);
    if (!bytes) return std::nullopt;
    auto decoded = decode(*bytes);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

Result<Done, StorageError> write(const Claims& claims, const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    const auto existing = AtomicFile::read(file, maxBytes);
    // A file that was read must decode; for one that was not, only missing lets the write go on,
    // so an oversized one is refused as well.
    if (existing ? !decode(*existing).ok() : existing.problem().kind != AtomicFile::ReadError::Kind::missing)
        return fail(StorageError{StorageError::Kind::inTheWay, EEXIST});
    const auto bytes = encode(claims);
    // Checked before the atomic write, so a failed encoding leaves the old file as it was.
    if (bytes.empty()) return fail(StorageError{StorageError::Kind::encoding, 0});
    return AtomicFile::write(file, bytes);
}

} // namespace pelorix::ClaimsFile
