#pragma once
// Secrets in the user's keychain through the desktop's Secret Service (libsecret), with synchronous
// calls. Items carry the application's identifier as their service and the key's name as their
// account. Without a Secret Service every operation reports `unavailable`: nothing is ever kept
// anywhere else instead.
#include "storage/KeyStore.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace pelorix {

class KeychainKeyStore final : public KeyStore {
  public:
    static constexpr std::string_view service = "com.tandry.pelorix";

    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override;
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override;
    Result<Done, KeyStoreError> remove(std::string_view name) const override;
    Result<Done, KeyStoreError> deleteAll() const override;
};

namespace KeyStores {
// The keychain for a normal run; the files of the data folder for a debug run.
std::unique_ptr<KeyStore> make(bool debug, const std::filesystem::path& folder);
} // namespace KeyStores

} // namespace pelorix
