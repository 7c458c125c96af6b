/*
 * Keeps an identity's two private keys in a secret store, keeps the partner's record as a small
 * JSON file, and decides when a setting turned on for one attempt goes off again. Loading and
 * creating an identity share one reader, which tells a failing store from a missing item; only the
 * missing case may lead to new keys. The record passes through encode on the way out and decode on
 * the way in, and both demand the same sizes and version.
 */
#include "pairing/PairStore.h"

#include "pairing/WireBytes.h"
#include "platform/JSONText.h"

#include <cerrno>
#include <sodium.h>
#include <sys/stat.h>
#include <system_error>

namespace pelorix {

namespace {

// Key bytes leave memory once the keys are made from them or written.
struct Wiped {
    SecretBytes bytes;
    // sodium_memzero is used because a plain memset just before the memory is released may be
    // optimised away.
    ~Wiped() {
        if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    }
};

// Both keys must be valid; if either is refused there is no identity at all, never half of one.
std::optional<Identity> identityOf(const SecretBytes& signing, const SecretBytes& agreement) {
    auto signingKey = SigningKey::fromSeed(signing);
    auto agreementKey = AgreementKey::fromRaw(agreement);
    if (!signingKey || !agreementKey) return std::nullopt;
    return Identity{*signingKey, *agreementKey};
}

// Both items as read; a failing store is an error, missing items are absent.
Result<std::optional<Identity>, KeyStoreError> readIdentity(const SecretStore& store) {
    auto signing = store.read(IdentityStore::signingName);
    if (!signing) return fail(signing.problem());
    if (!signing->has_value()) return std::optional<Identity>();
    // The bytes move into the guard at once, so they are wiped on every way out, including the
    // error return of the agreement read below.
    const Wiped signingBytes{std::move(**signing)};
    auto agreement = store.read(IdentityStore::agreementName);
    if (!agreement) return fail(agreement.problem());
    if (!agreement->has_value()) return std::optional<Identity>();
    const Wiped agreementBytes{std::move(**agreement)};
    // Stored bytes that make no valid key come back as absent, just like a missing item, and not
    // as a store error.
    return identityOf(signingBytes.bytes, agreementBytes.bytes);
}

SecretBytes bytesOf(const SecretKey& key) {
    return SecretBytes(key.bytes().begin(), key.bytes().end());
}

} // namespace

// Folds a store failure into absent; a caller that must tell the two apart uses loadOrCreate.
std::optional<Identity> IdentityStore::load(const SecretStore& store) {
    auto read = readIdentity(store);
    if (!read) return std::nullopt;
    return std::move(*read);
}

Result<Identity, KeyStoreError> IdentityStore::loadOrCreate(const SecretStore& store) {
    auto read = readIdentity(store);
    if (!read) return fail(read.problem());
    if (*read) return std::move(**read);
    const Identity identity = Identity::generate();
    {
        // Each block ends the life of its plain copy, so the signing seed is wiped before the
        // agreement key is copied out.
        Wiped signing{bytesOf(identity.signing.seed())};
        auto written = store.write(signingName, signing.bytes);
        if (!written) return fail(written.problem());
    }
    {
        Wiped agreement{bytesOf(identity.agreement.raw())};
        auto written = store.write(agreementName, agreement.bytes);
        // If this second write fails, the signing item stays behind alone. The next call then
        // finds no agreement item, reads that as absent and writes a whole new identity.
        if (!written) return fail(written.problem());
    }
    return identity;
}

Result<Done, KeyStoreError> IdentityStore::remove(const SecretStore& store) {
    auto signing = store.remove(signingName);
    if (!signing) return fail(signing.problem());
    auto agreement = store.remove(agreementName);
    if (!agreement) return fail(agreement.problem());
    return Done{};
}

std::filesystem::path PairFile::url(const std::filesystem::path& folder) {
    return folder / folderName / fileName;
}

std::optional<std::string> PairFile::encode(const PairRecord& record) {
    // Checked here because decode refuses other sizes: a record with a 31-byte key would be
    // written and then read back as no pairing.
    if (record.pair.size() != 16 || record.partnerSk.size() != 32 || record.partnerDk.size() != 32)
        return std::nullopt;
    return JSONText::write({{"pair", WireBytes::hex(record.pair)},
                            {"partnerDk", WireBytes::base64url(record.partnerDk)},
                            {"partnerSk", WireBytes::base64url(record.partnerSk)},
                            {"role", std::string(rawValue(record.role))},
                            {"version", std::int64_t{1}}});
}

std::optional<PairRecord> PairFile::decode(std::string_view text) {
    const auto read = JSONText::object(text);
    if (!read) return std::nullopt;
    // A member of another type, such as a number under "role", counts as missing.
    const auto textMember = [&](const char* key) -> std::optional<std::string> {
        const auto found = read->find(key);
        if (found == read->end()) return std::nullopt;
        const auto* value = std::get_if<std::string>(&found->second);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    const auto version = read->find("version");
    // The comparison covers the type as well as the number, so the text "1" is refused just as the
    // integer 2 is.
    if (version == read->end() || version->second != JSONText::Value{std::int64_t{1}}) return std::nullopt;
    const auto pair = textMember("pair");
    const auto role = textMember("role");
    const auto sk = textMember("partnerSk");
    const auto dk = textMember("partnerDk");
    if (!pair || !role || !sk || !dk) return std::nullopt;
    auto pairBytes = WireBytes::fromHex(*pair, 16);
    const auto roleValue = fromRaw<Wire::Role>(*role);
    auto skBytes = WireBytes::fromBase64url(*sk, 32);
    auto dkBytes = WireBytes::fromBase64url(*dk, 32);
    if (!pairBytes || !roleValue || !skBytes || !dkBytes) return std::nullopt;
    return PairRecord{std::move(*pairBytes), *roleValue, std::move(*skBytes), std::move(*dkBytes)};
}

Result<std::optional<PairRecord>, StorageError> PairFile::load(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(url(folder), maxBytes);
    if (!bytes) {
        const auto& problem = bytes.problem();
        if (problem.kind == AtomicFile::ReadError::Kind::unreadable) return fail(StorageError::system(problem.code));
        return std::optional<PairRecord>();
    }
    // Text that decode refuses becomes a successful result holding no record, not an error.
    return decode(*bytes);
}

Result<Done, StorageError> PairFile::save(const PairRecord& record, const std::filesystem::path& folder) {
    const auto text = encode(record);
    // Encoding comes first, so a record of the wrong sizes fails before anything on disk is
    // touched.
    if (!text) return fail(StorageError{StorageError::Kind::encoding, 0});
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(StorageError::system(error.value()));
    const std::filesystem::path pairing = folder / folderName;
    // Made with mkdir and not by create_directories above, so that a new folder is owner-only from
    // its first moment. An existing one gives EEXIST and goes on to the chmod.
    if (::mkdir(pairing.c_str(), 0700) != 0 && errno != EEXIST) return fail(StorageError::system(errno));
    // A folder made before, perhaps by hand, is made owner-only as well.
    if (::chmod(pairing.c_str(), 0700) != 0) return fail(StorageError::system(errno));
    return AtomicFile::write(url(folder), *text, AtomicFile::secret);
}

Result<Done, StorageError> PairFile::remove(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder / folderName, error);
    if (error) return fail(StorageError::system(error.value()));
    return Done{};
}

// When the setting is already on, the flag is left as it was. A second start during an attempt
// that turned the setting on therefore keeps the duty to turn it off.
bool PairSwitch::starting(bool multiplayerOn) {
    if (multiplayerOn) return false;
    turnedOn = true;
    return true;
}

// Clears the flag whatever the outcome, so it covers one attempt. After starting(false),
// ended(false) gives true once; a second ended(false) gives false.
bool PairSwitch::ended(bool paired) {
    const bool off = turnedOn && !paired;
    turnedOn = false;
    return off;
}

} // namespace pelorix
