#pragma once
// The app model's data folder and the files it keeps there itself: the key store, the profile's
// store and the launch guard, and what this run may do with them. Only the real run writes; the
// hidden and measuring runs read and leave a damaged file where they found it.
#include "petlife/FileLoad.h"
#include "storage/KeyStore.h"
#include "storage/LaunchGuard.h"
#include "storage/LaunchOptions.h"
#include "storage/Profile.h"
#include "storage/ProfileStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace pelorix {

class ModelFiles {
  public:
    using KeysMaker = std::function<std::unique_ptr<KeyStore>(const std::filesystem::path& folder)>;

    // Takes the run's options and its data folder, and opens the folder's key store and profile
    // store; with no folder nothing opens.
    void open(const LaunchOptions& options, std::optional<std::filesystem::path> folder, const KeysMaker& keys);
    // The stored profile, or a new one where none could be read (the log says which).
    Profile loadProfile(double now);
    void saveProfile(const Profile& profile);
    // After everything was deleted: the store keeps what the profile keeps across a delete.
    void keepAfterDelete(const Profile& old);
    // From start-up on, launches that do not finish are counted.
    void guardLaunches();

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    const LaunchOptions& options() const { return options_; }
    KeyStore* keys() const { return keys_.get(); }
    LaunchGuard* launchGuard() { return launchGuard_ ? &*launchGuard_ : nullptr; }
    // Whether the data folder's files are this run's to hold (set once a folder was found).
    bool locks() const { return locks_; }
    // Whether this run writes the user's files: only the real run does.
    bool writes() const { return options_.mode == LaunchOptions::Mode::show; }
    // A run that changes nothing leaves a damaged file where it found it.
    OnDamage onDamage() const { return writes() ? OnDamage::setAside : OnDamage::leave; }

  private:
    LaunchOptions options_;
    std::optional<std::filesystem::path> folder_;
    std::unique_ptr<KeyStore> keys_;
    std::optional<ProfileStore> store_;
    std::optional<LaunchGuard> launchGuard_;
    bool locks_ = false;
};

} // namespace pelorix
