/*
 * Loads and saves the profile file, with decode() as the single judge of whether its bytes are
 * readable. load() answers a usable profile in every case and a note on how it came about, moving
 * an unreadable file aside if allowed. save() refuses to replace a file that decode() rejects, so
 * after such a load a save can succeed only once the old file has left its place.
 */
#include "storage/ProfileStore.h"

#include "platform/JSONText.h"

#include <cerrno>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<ProfileStore::Decoded> ProfileStore::decode(std::string_view bytes) {
    const auto parsed = JSONText::parseJson(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& top = *parsed;
    const auto schema = JSONText::integerNumber(JSONText::member(top, "version"));
    if (!schema) return std::nullopt;
    // The profile sits one level down here. It must be an object, but wrong values inside it
    // merely keep their defaults.
    if (*schema == 2) {
        const auto found = top.find("profile");
        if (found == top.end()) return std::nullopt;
        auto profile = Profile::fromJson(*found);
        if (!profile) return std::nullopt;
        return Decoded{std::move(*profile), 2};
    }
    // This schema holds its settings at the top level, beside the version. Four of them are
    // carried over; any other key found there is ignored, so the rest start from the defaults.
    if (*schema == 1) {
        const auto old = Profile::fromJson(top);
        if (!old) return std::nullopt;
        Profile profile;
        profile.nickname = old->nickname;
        profile.petName = old->petName;
        profile.character = old->character;
        profile.accent = old->accent;
        return Decoded{std::move(profile), 1};
    }
    return std::nullopt;
}

// Sanitizes on its own, so save() can be handed a profile that was not bounded before.
std::string ProfileStore::encode(const Profile& profile) {
    json wrapped = json::object();
    wrapped["version"] = version;
    wrapped["profile"] = profile.sanitized().toJson();
    // Objects keep their keys sorted; texts are well-formed after sanitizing, and any other byte
    // would be replaced rather than thrown over.
    return wrapped.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

ProfileStore::Loaded ProfileStore::load(double now, OnDamage damage) const {
    auto bytes = AtomicFile::read(file(), largestFile);
    if (!bytes) {
        // A file that cannot be opened is treated as no file; one too large to be a profile is set aside.
        if (bytes.problem().kind != AtomicFile::ReadError::Kind::tooLarge)
            return {Profile(), Note::of(Note::Kind::fresh)};
    } else if (auto decoded = decode(*bytes)) {
        // An older file is not rewritten here: it keeps its schema until the next save.
        Note note =
            decoded->version == version ? Note::of(Note::Kind::none) : Note::migratedFrom(decoded->version);
        return {decoded->profile.sanitized(), std::move(note)};
    }
    // Reached by a file over the size limit and by bytes that decode() refuses.
    if (damage == OnDamage::leave) return {Profile(), Note::of(Note::Kind::left)};
    auto aside = AtomicFile::setAside(file(), AtomicFile::stampOf(now));
    // When the move fails the name is empty and the file is still in place, so a later save()
    // answers inTheWay.
    return {Profile(), Note::movedAside(aside.value_or(std::string()))};
}

Result<Done, StorageError> ProfileStore::save(const Profile& profile) const {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) return fail(StorageError::system(error.value()));
    auto existing = AtomicFile::read(file(), largestFile);
    if (existing) {
        // This also protects a file of a later schema: version 3 does not decode and is left as it
        // is.
        if (!decode(*existing)) return fail(StorageError{StorageError::Kind::inTheWay, EEXIST});
    } else if (existing.problem().kind != AtomicFile::ReadError::Kind::missing) {
        // Too large, or there but not readable: never written over, its bytes may be the user's.
        return fail(StorageError{StorageError::Kind::inTheWay, EEXIST});
    }
    return AtomicFile::write(file(), encode(profile));
}

Result<Profile, StorageError> ProfileStore::keepAfterDelete(const Profile& old) const {
    Profile kept = Profile::afterDelete(old);
    // Default settings are not written, so no file is created for them.
    if (kept != Profile()) {
        auto saved = save(kept);
        if (!saved) return fail(saved.problem());
    }
    return kept;
}

} // namespace pelorix
