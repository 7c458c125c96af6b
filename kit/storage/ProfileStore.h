#pragma once
// Keeps the profile in "profile.json" of the data folder: takes over files of the earlier schema,
// moves a file it cannot read out of the way so the user starts again from the defaults without
// losing the old bytes, never writes over a file it cannot read, and writes whole and atomically.
// It logs nothing itself: it answers a note or an error and its owner logs.
#include "petlife/FileLoad.h"
#include "platform/Result.h"
#include "platform/AtomicFile.h"
#include "storage/Profile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pelorix {

class ProfileStore {
  public:
    static constexpr std::string_view fileName = "profile.json";
    static constexpr std::int64_t version = 2;
    static constexpr std::size_t largestFile = 65536;

    // What load() found.
    struct Note {
        enum class Kind {
            migrated,   // the file had an earlier schema; `from` is its version
            movedAside, // unreadable, set aside under `name` (empty when the move failed)
            none,       // read as it is
            fresh,      // no file: the defaults
            left,       // unreadable, left where it is by a run that changes nothing
        };
        Kind kind = Kind::none;
        std::int64_t from = 0;
        std::string name;
        friend bool operator==(const Note&, const Note&) = default;

        static Note of(Kind k) { return {k, 0, {}}; }
        static Note migratedFrom(std::int64_t v) { return {Kind::migrated, v, {}}; }
        static Note movedAside(std::string n) { return {Kind::movedAside, 0, std::move(n)}; }
    };

    struct Loaded {
        Profile profile;
        Note note;
    };

    struct Decoded {
        Profile profile;
        std::int64_t version = 0;
    };

    explicit ProfileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / fileName; }

    // `now` in seconds since 1970 stamps the name of a file set aside. Creates nothing on disk.
    Loaded load(double now, OnDamage damage = OnDamage::setAside) const;
    // Fails with `inTheWay` when an unreadable file stands in the place (it is left byte for byte).
    Result<Done, StorageError> save(const Profile& profile) const;
    // After Delete Everything: the profile that remains, written unless it is the default.
    Result<Profile, StorageError> keepAfterDelete(const Profile& old) const;

    // The profile and the schema version of a file's bytes, or absent when this version cannot
    // read them. Does not sanitize.
    static std::optional<Decoded> decode(std::string_view bytes);
    // The file's bytes for a profile: schema 2, sanitized, indented, keys sorted.
    static std::string encode(const Profile& profile);

  private:
    std::filesystem::path folder_;
};

} // namespace pelorix
