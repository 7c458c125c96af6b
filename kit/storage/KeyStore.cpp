/*
 * Stores named secrets as single files in the folder "keys" and turns file errors into
 * KeyStoreError values that carry an errno number. Reading, writing and removing check the name
 * first, because it becomes the last part of a path. Writing prepares the folder before it touches
 * a file; deleteAll removes the folder whole, and the next write makes it again. The object keeps
 * just the data folder's path, so no secret stays cached between calls.
 */
#include "storage/KeyStore.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix {

namespace fs = std::filesystem;

namespace {

KeyStoreError filesError(int errorNumber) {
    return {KeyStoreError::Kind::files, errorNumber};
}
KeyStoreError badName() {
    return {KeyStoreError::Kind::badName, 0};
}

// Makes the folder "keys" (and the data folder above it) and keeps it closed to everyone but the
// owner, also when an earlier version made it more open.
int prepareKeysFolder(const fs::path& keys) {
    std::error_code error;
    fs::create_directories(keys.parent_path(), error);
    if (error) return error.value();
    // The mode is given at creation, so the new folder is not open to others even briefly. Once
    // the folder exists, mkdir fails with EEXIST and the checks below decide.
    if (::mkdir(keys.c_str(), 0700) == 0) return 0;
    if (errno != EEXIST) return errno;
    struct stat info {};
    if (::stat(keys.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // 0077 picks the group and other bits: 0755 leaves 0055 and is reset to 0700, while 0700
    // leaves 0 and needs no chmod.
    if ((info.st_mode & 0077) != 0 && ::chmod(keys.c_str(), 0700) != 0) return errno;
    return 0;
}

} // namespace

bool KeyStores::isName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    const auto lowerOrDigit = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    // Refuses "." and "..", which the loop alone would accept; a slash fails in the loop, so the
    // name stays one path component.
    if (!lowerOrDigit(static_cast<unsigned char>(name.front()))) return false;
    for (unsigned char c : name)
        if (!lowerOrDigit(c) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

FileKeyStore::FileKeyStore(fs::path folder) : folder_(std::move(folder)) {}

Result<std::optional<SecretBytes>, KeyStoreError> FileKeyStore::read(std::string_view name) const {
    if (!KeyStores::isName(name)) return fail(badName());
    auto bytes = AtomicFile::read(keys() / name, largestSecret);
    if (!bytes) {
        switch (bytes.problem().kind) {
        case AtomicFile::ReadError::Kind::missing:
            return std::optional<SecretBytes>{};
        case AtomicFile::ReadError::Kind::tooLarge:
            return fail(filesError(EFBIG));
        case AtomicFile::ReadError::Kind::unreadable:
            return fail(filesError(bytes.problem().code));
        }
    }
    const std::string& text = *bytes;
    return std::optional<SecretBytes>(SecretBytes(text.begin(), text.end()));
}

Result<Done, KeyStoreError> FileKeyStore::write(std::string_view name, const SecretBytes& secret) const {
    if (!KeyStores::isName(name)) return fail(badName());
    if (const int error = prepareKeysFolder(keys()); error != 0) return fail(filesError(error));
    const std::string_view bytes(reinterpret_cast<const char*>(secret.data()), secret.size());
    auto written = AtomicFile::write(keys() / name, bytes, AtomicFile::secret);
    if (!written) return fail(filesError(written.problem().code));
    return Done{};
}

Result<Done, KeyStoreError> FileKeyStore::remove(std::string_view name) const {
    if (!KeyStores::isName(name)) return fail(badName());
    const fs::path file = keys() / name;
    // ENOENT covers a missing key and a missing "keys" folder alike.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return fail(filesError(errno));
    return Done{};
}

Result<Done, KeyStoreError> FileKeyStore::deleteAll() const {
    std::error_code error;
    fs::remove_all(keys(), error);
    if (error && error != std::errc::no_such_file_or_directory) return fail(filesError(error.value()));
    return Done{};
}

} // namespace pelorix
