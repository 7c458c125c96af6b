/*
 * Holds the run's data folder and moves the profile between it and the model. `open` comes first,
 * since it sets the options that decide what the run may write and creates the store.
 * `loadProfile` uses the store without a check, so it needs an `open` that was given a folder;
 * saving and guarding launches do nothing without one.
 */
#include "shell/ModelFiles.h"

#include "storage/Log.h"

namespace pelorix {

void ModelFiles::open(const LaunchOptions& options, std::optional<std::filesystem::path> folder, const KeysMaker& keys) {
    options_ = options;
    folder_ = std::move(folder);
    if (!folder_) {
        Log::problem(Log::Category::storage, "no data folder");
        return;
    }
    keys_ = keys ? keys(*folder_) : nullptr;
    store_.emplace(*folder_);
    // `writes` looks at `options_`, so the options are stored before this; with no folder the flag
    // stays false.
    locks_ = writes();
}

Profile ModelFiles::loadProfile(double now) {
    auto loaded = store_->load(now, onDamage());
    if (loaded.note.kind == ProfileStore::Note::Kind::migrated)
        Log::note(Log::Category::storage, "the profile was migrated");
    else if (loaded.note.kind == ProfileStore::Note::Kind::movedAside)
        Log::note(Log::Category::storage, "the profile could not be read and was moved aside");
    else if (loaded.note.kind == ProfileStore::Note::Kind::left)
        Log::note(Log::Category::storage, "the profile could not be read and is left as it is");
    return std::move(loaded.profile);
}

void ModelFiles::saveProfile(const Profile& profile) {
    if (!store_) return;
    if (!store_->save(profile).ok()) Log::problem(Log::Category::storage, "the profile was not saved");
}

void ModelFiles::keepAfterDelete(const Profile& old) {
    if (store_ && !store_->keepAfterDelete(old).ok()) Log::problem(Log::Category::storage, "the profile was not saved");
}

void ModelFiles::guardLaunches() {
    if (folder_) launchGuard_.emplace(*folder_);
}

} // namespace pelorix
