#pragma once
// What a pairing leaves on this computer: the identity keys in the key store (the keychain, never
// a file in clear) and the pair record in "pair.json" of the folder "pairing" of the data folder,
// readable by the owner only. Also the rule by which starting a pairing turns the Together setting
// on for the attempt and a failed attempt turns it off again.
#include "pairing/Identity.h"
#include "pairing/PairRecord.h"
#include "platform/AtomicFile.h"
#include "platform/Result.h"
#include "storage/KeyStore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

namespace IdentityStore {

inline constexpr std::string_view signingName = KeyStores::signingKey;
inline constexpr std::string_view agreementName = KeyStores::agreementKey;

// The stored identity, or absent when the store fails, an item is missing or holds no valid key.
std::optional<Identity> load(const SecretStore& store);
// The stored identity, or a new one written to the store. A store that cannot be read fails here
// instead of being taken for an empty one: new keys must never replace keys it still holds.
// Without a keychain this fails; the identity is never kept anywhere else.
Result<Identity, KeyStoreError> loadOrCreate(const SecretStore& store);
// Removes both items; the first error ends it.
Result<Done, KeyStoreError> remove(const SecretStore& store);

} // namespace IdentityStore

namespace PairFile {

inline constexpr std::string_view folderName = "pairing";
inline constexpr std::string_view fileName = "pair.json";
inline constexpr std::size_t maxBytes = 4096;

std::filesystem::path url(const std::filesystem::path& folder);
// The compact text, keys sorted; absent for a record of the wrong sizes.
std::optional<std::string> encode(const PairRecord& record);
std::optional<PairRecord> decode(std::string_view text);

// The stored record. A missing file, and one that is too large or does not hold a valid record,
// read as no pairing (absent); a file that is there but cannot be read is an error, as nothing can
// be said about the pairing then.
Result<std::optional<PairRecord>, StorageError> load(const std::filesystem::path& folder);
// Written whole in place of the old file, readable by the owner only, in an owner-only folder.
Result<Done, StorageError> save(const PairRecord& record, const std::filesystem::path& folder);
// Removes the folder "pairing" with everything in it; none is no error.
Result<Done, StorageError> remove(const std::filesystem::path& folder);

} // namespace PairFile

struct PairSwitch {
    bool turnedOn = false;
    // True when the caller must turn the setting on for this attempt.
    bool starting(bool multiplayerOn);
    // True when the caller must turn the setting off again: this switch turned it on and the
    // attempt did not end paired.
    bool ended(bool paired);
    friend bool operator==(const PairSwitch&, const PairSwitch&) = default;
};

} // namespace pelorix
