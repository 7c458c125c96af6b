#pragma once
// Named secrets (the Together identity keys) kept in the user's keychain or, for debug runs and
// tests, in files of the data folder, behind one interface so their users do not care which.
#include "platform/Result.h"
#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pelorix {

using SecretBytes = std::vector<std::uint8_t>;

struct KeyStoreError {
    enum class Kind {
        keychain,    // the keychain refused; `status` is its code
        badName,     // not a valid key name; nothing was touched
        files,       // the file system refused; `status` is the error number
        unavailable, // there is no keychain service to ask; nothing is kept elsewhere instead
    };
    Kind kind = Kind::keychain;
    std::int32_t status = 0;
    friend bool operator==(const KeyStoreError&, const KeyStoreError&) = default;
};

// One named secret at a time.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // The secret, or absent when there is no such key. A store that cannot tell (a read error) fails:
    // its callers must never take that for a missing key and make new keys over the old ones.
    virtual Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const = 0;
    // Afterwards the key holds exactly these bytes.
    virtual Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const = 0;
    // A missing key is no error.
    virtual Result<Done, KeyStoreError> remove(std::string_view name) const = 0;
};

// A secret store that can also be emptied at once.
class KeyStore : public SecretStore {
  public:
    // An empty store is no error.
    virtual Result<Done, KeyStoreError> deleteAll() const = 0;
};

namespace KeyStores {
// 1 to 64 bytes: the first a lower-case ASCII letter or digit, the rest those, "-", "." or "_".
bool isName(std::string_view name);
inline constexpr std::string_view signingKey = "identity.signing";
inline constexpr std::string_view agreementKey = "identity.agreement";
} // namespace KeyStores

// Secrets as files of the folder "keys" of the data folder, one per key, named by the key. The
// folder is kept readable by the owner only, and every secret's file is created that way from its
// first byte.
class FileKeyStore final : public KeyStore {
  public:
    explicit FileKeyStore(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path keys() const { return folder_ / "keys"; }

    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override;
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override;
    Result<Done, KeyStoreError> remove(std::string_view name) const override;
    Result<Done, KeyStoreError> deleteAll() const override;

    // Far above any key; a larger file is not a secret this store wrote.
    static constexpr std::size_t largestSecret = 1 << 16;

  private:
    std::filesystem::path folder_;
};

} // namespace pelorix
