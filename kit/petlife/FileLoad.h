#pragma once
// How a data file of the folder is loaded at start: a file that cannot be understood is never taken
// for "no file" and written over later. It is moved aside under its name, ".corrupt-" and a time
// stamp, so the user's old bytes stay; when even that move fails, the file stays where it is and
// no write replaces it.
#include "platform/AtomicFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix {

enum class FileFound {
    missing,  // no file: the owner starts fresh
    read,     // read and decoded
    setAside, // could not be decoded and was moved aside (under `aside`)
    inTheWay, // could not be read or moved aside: it stays, and nothing may be written over it
};

// What a load does with a file it cannot understand: a run that changes nothing (hidden, measuring)
// leaves it where it is, so the folder stays exactly as it found it.
enum class OnDamage { setAside, leave };

template <class T>
struct FileLoad {
    std::optional<T> value;
    FileFound found = FileFound::missing;
    std::string aside;
    bool writable() const { return found != FileFound::inTheWay; }
};

// Reads the file whole and decodes it (`decode` maps bytes to an optional value); a file that is
// too large or does not decode is set aside with `now` (seconds since 1970) as its stamp, or, when
// `damage` says leave, stays in its place and may not be written over.
template <class T, class Decode>
FileLoad<T> loadFile(const std::filesystem::path& file, std::size_t limit, Decode&& decode, double now,
                     OnDamage damage = OnDamage::setAside) {
    auto bytes = AtomicFile::read(file, limit);
    if (!bytes) {
        if (bytes.problem().kind == AtomicFile::ReadError::Kind::missing) return {};
        if (bytes.problem().kind == AtomicFile::ReadError::Kind::unreadable)
            return {std::nullopt, FileFound::inTheWay, {}};
    } else if (std::optional<T> value = decode(std::string_view(*bytes))) {
        return {std::move(value), FileFound::read, {}};
    }
    if (damage == OnDamage::leave) return {std::nullopt, FileFound::inTheWay, {}};
    auto aside = AtomicFile::setAside(file, AtomicFile::stampOf(now));
    if (!aside) return {std::nullopt, FileFound::inTheWay, {}};
    return {std::nullopt, FileFound::setAside, std::move(*aside)};
}

// Whether a write may put a new file in place: nothing is there, or a file this owner can read. A
// file that cannot be read or decoded (one whose move aside failed) is never written over.
template <class Decode>
bool replaceable(const std::filesystem::path& file, std::size_t limit, Decode&& decode) {
    const auto bytes = AtomicFile::read(file, limit);
    if (!bytes) return bytes.problem().kind == AtomicFile::ReadError::Kind::missing;
    return decode(std::string_view(*bytes)).has_value();
}

} // namespace pelorix
