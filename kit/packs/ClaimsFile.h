#pragma once
// "claims.json": the Collection's claims, read whole and written whole and atomically. A file this
// version cannot read, because it is damaged or was written by a newer version, is moved aside with
// its reason and never written over, so going back to an older version loses nobody's pet.
#include "packs/Collection.h"
#include "petlife/FileLoad.h"
#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

// Why a claims file was not read.
enum class ClaimsRefusal {
    unreadable, // there but it cannot be read (no permission, no regular file): left where it is
    corrupt,    // too large, not JSON, or a malformed entry
    newer,      // written with a later schema
};

struct ClaimsFound {
    enum class Kind { read, absent, unreadable };
    Kind kind = Kind::absent;
    Claims claims;                        // when read
    ClaimsRefusal refusal = ClaimsRefusal::corrupt; // when unreadable
    std::optional<std::string> aside;     // the name the file was moved to, when it was
    friend bool operator==(const ClaimsFound&, const ClaimsFound&) = default;
};

struct ClaimsOpening {
    Claims claims;
    bool carried = false; // a dragon grown before the Collection was claimed now
    bool write = false;   // the claims are to be written at once
    friend bool operator==(const ClaimsOpening&, const ClaimsOpening&) = default;
};

namespace ClaimsFile {

inline constexpr std::string_view fileName = "claims.json";
inline constexpr int schema = 1;
inline constexpr std::size_t maxBytes = 8192;

// Looks for the file in the folder; a corrupt or newer one is moved aside under a name stamped with
// `now` (seconds since 1970).
ClaimsFound find(const std::filesystem::path& folder, double now, OnDamage damage = OnDamage::setAside);
// How the claims begin: as read, or fresh with a dragon grown earlier carried over. Only a missing
// file asks for a write at once.
ClaimsOpening open(const ClaimsFound& found, std::string_view character, const Growth& growth,
                   std::string_view day, const std::function<std::string()>& id = [] { return PetID::make(); });
// The claims of the folder's file, or absent when it is missing or not read.
std::optional<Claims> read(const std::filesystem::path& folder);
// Writes atomically; refuses (inTheWay, the file untouched) when a file it cannot read stands there.
Result<Done, StorageError> write(const Claims& claims, const std::filesystem::path& folder);

Result<Claims, ClaimsRefusal> decode(std::string_view bytes);
// Compact, keys sorted.
std::string encode(const Claims& claims);

} // namespace ClaimsFile

} // namespace pelorix
