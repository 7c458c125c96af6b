/*
 * Brings a pack from a source folder into the keep folder, whole or not at all. keep stages the
 * "pack.json" first, then gives PackV2::verifyPack a callback that reads a listed file and stages
 * the same buffer it returns; success ends in a rename, and a refusal after staging began removes
 * the staging folder. The helpers reach files one path part at a time from an open folder
 * descriptor. Reading helpers report through an optional reason shared with keep, where an unset
 * reason means the file is simply not there.
 */
#include "packs/PackFolder.h"

#include "packs/JSONReader.h"
#include "pairing/Crypto.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix::PackFolder {

namespace folder {

// Sole owner of one descriptor, with -1 for none. A move leaves the source at -1, so a descriptor
// is closed once.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        // Without this test, a move onto itself would close the descriptor and then lose it.
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Hands the descriptor to a new owner (a directory listing).
    void release() { fd_ = -1; }

  private:
    int fd_;
};

// O_NOFOLLOW guards only the last part of a path, which is why the helpers open nested folders one
// part at a time.
constexpr int dirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why an entry that should be a folder or a regular file is not usable, seen without following it.
Refusal classify(int at, const char* name, bool wantFolder) {
    struct stat info {};
    // Called after an open has failed, to find a better reason than the error code gives. An entry
    // that has vanished, or is of the wanted kind yet would not open, counts as unreadable.
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Refusal::read;
    if (S_ISLNK(info.st_mode)) return Refusal::link;
    if (wantFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return Refusal::special;
    return Refusal::read;
}

// "characters/fox.json" gives two parts. An empty path gives one empty part, so the result always
// has a last element.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// The file at a path below the folder, read whole up to `limit` bytes (one more than anything
// acceptable, so that a longer file still shows as too long). Absent with no reason set: not there.
std::optional<std::string> readBelow(int top, const std::string& path, std::size_t limit,
                                     std::optional<Refusal>& why) {
    const auto parts = split(path);
    Fd held;
    int at = top;
    // Opens each folder relative to the one before. The assignment to `held` closes the parent
    // only after its child is open, and `top` stays the caller's.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Fd next(::openat(at, parts[i].c_str(), dirFlags));
        if (!next.ok()) {
            // A missing folder leaves the reason unset, so the caller can tell "not there" from
            // "there but not usable".
            if (errno != ENOENT) why = classify(at, parts[i].c_str(), true);
            return std::nullopt;
        }
        held = std::move(next);
        at = held.get();
    }
    const char* name = parts.back().c_str();
    struct stat info {};
    // Looking before opening keeps a device or a pipe from being opened at all in the usual case.
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) why = Refusal::read;
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = S_ISLNK(info.st_mode) ? Refusal::link : Refusal::special;
        return std::nullopt;
    }
    // The name may have come to mean something else since the look above, so the kind is checked
    // again on the open descriptor. O_NONBLOCK keeps a pipe put there meanwhile from blocking the
    // open until a writer appears.
    Fd file(::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.ok() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        why = file.ok() ? Refusal::special : classify(at, name, false);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        // Never asks for more than is left of the limit: with a limit of 11, a file of any greater
        // length yields exactly 11 bytes.
        const auto want = std::min(sizeof buffer, limit - bytes.size());
        const auto got = ::read(file.get(), buffer, want);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = Refusal::read;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Everything in the folder must be a listed file or a folder on the way to one; nothing is followed.
std::optional<Refusal> walk(int at, const std::string& prefix, const std::set<std::string>& files,
                            const std::set<std::string>& folders) {
    // Closing the listing closes its descriptor, and `at` is still needed for the lookups below,
    // so the listing gets a duplicate. The two share one read position, hence the rewind.
    Fd copy(::dup(at));
    if (!copy.ok()) return Refusal::read;
    DIR* listing = ::fdopendir(copy.get());
    if (listing == nullptr) return Refusal::read;
    copy.release(); // the listing owns the descriptor now
    struct Closer {
        DIR* listing;
        ~Closer() { ::closedir(listing); }
    } closer{listing};
    ::rewinddir(listing);
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const auto& name : names) {
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        struct stat info {};
        if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Refusal::read;
        if (S_ISLNK(info.st_mode)) return Refusal::link;
        if (S_ISREG(info.st_mode)) {
            // The "pack.json" passes unlisted at the top only. One deeper down must be in the list
            // like any other file.
            if (!files.contains(path) && !(prefix.empty() && name == "pack.json")) return Refusal::extra;
        } else if (S_ISDIR(info.st_mode)) {
            // The set holds only the parents of listed files, so even an empty stray folder is
            // refused and the recursion goes no deeper than the listed paths.
            if (!folders.contains(path)) return Refusal::extra;
            Fd inner(::openat(at, name.c_str(), dirFlags));
            if (!inner.ok()) return classify(at, name.c_str(), true);
            if (const auto refused = walk(inner.get(), path, files, folders)) return refused;
        } else {
            return Refusal::special;
        }
    }
    return std::nullopt;
}

// A write may take fewer bytes than offered, so the rest is offered again. A result of zero counts
// as failure, since retrying it could loop forever.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// A private folder of the staging tree, made by us and opened without following anything.
Fd folderIn(int at, const std::string& name) {
    // An existing folder is fine: "widget/fox/eat.png" and "widget/fox/sad.png" share both
    // parents. If the name belongs to a file or a link instead, the open below fails.
    if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) return Fd();
    return Fd(::openat(at, name.c_str(), dirFlags));
}

bool writeBelow(int top, const std::string& path, std::string_view bytes) {
    const auto parts = split(path);
    Fd held;
    int at = top;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Fd next = folderIn(at, parts[i]);
        if (!next.ok()) return false;
        held = std::move(next);
        at = held.get();
    }
    // O_EXCL makes a second write to the same path fail instead of replacing the bytes already
    // staged.
    Fd file(::openat(at, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return file.ok() && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
}

// Removes what this keeping made in its own staging folder; depth is bounded by the path forms.
void removeTree(int at, const std::string& name) {
    {
        // A symbolic link does not open here, so nothing behind it is touched.
        Fd inner(::openat(at, name.c_str(), dirFlags));
        if (inner.ok()) {
            Fd copy(::dup(inner.get()));
            DIR* listing = copy.ok() ? ::fdopendir(copy.get()) : nullptr;
            if (listing != nullptr) {
                copy.release();
                // The names are gathered before anything is removed, because changing a folder
                // while it is being listed can make the listing unreliable.
                std::vector<std::string> names;
                while (const dirent* item = ::readdir(listing)) {
                    const std::string entry = item->d_name;
                    if (entry != "." && entry != "..") names.push_back(entry);
                }
                ::closedir(listing);
                // Unlinking a file succeeds at once; a folder refuses it and is emptied by the
                // recursive call first.
                for (const auto& entry : names)
                    if (::unlinkat(inner.get(), entry.c_str(), 0) != 0) removeTree(inner.get(), entry);
            }
        }
    }
    ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
}

} // namespace folder

std::string_view reason(const Why& why) {
    if (const auto* pack = std::get_if<PackV2::Refusal>(&why)) return rawValue(*pack);
    return rawValue(std::get<Refusal>(why));
}

Result<PackV2::Pack, Why> keep(const PackV2::Entry& entry, const std::string& source, const std::string& keep) {
    using folder::Fd;
    Fd top(::open(source.c_str(), folder::dirFlags));
    if (!top.ok()) {
        struct stat info {};
        // The failed open does not say clearly whether a link was the cause, so the path is looked
        // at again without following it.
        const bool isLink = ::lstat(source.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        return fail(Why{isLink ? Refusal::link : Refusal::open});
    }
    Fd kept(::open(keep.c_str(), folder::dirFlags));
    if (!kept.ok()) return fail(Why{Refusal::keepFailed});

    std::optional<Refusal> why;
    // One byte past the maximum is enough for an oversized file to show as too long, without
    // reading the rest.
    const auto data = folder::readBelow(top.get(), "pack.json", PackV2::Known::packJsonBytes + 1, why);
    if (!data) {
        if (why) return fail(Why{*why});
        return fail(Why{PackV2::Refusal::fileMissing});
    }

    // Staging lies inside the keep folder so that the final rename can stay within one file
    // system. The eight random bytes become 16 hex digits, and mkdirat fails if the name is
    // already taken, so the folder belongs to this call alone.
    const std::string staging = ".staging-" + PackV2::hex(Crypto::randomBytes(8));
    if (::mkdirat(kept.get(), staging.c_str(), 0700) != 0) return fail(Why{Refusal::keepFailed});
    Fd stage(::openat(kept.get(), staging.c_str(), folder::dirFlags));
    // From here until the rename, every refusal must go through this, or the staging folder stays
    // behind.
    const auto discard = [&](Why refusal) -> Result<PackV2::Pack, Why> {
        folder::removeTree(kept.get(), staging);
        return fail(std::move(refusal));
    };
    if (!stage.ok() || !folder::writeBelow(stage.get(), "pack.json", *data)) return discard(Refusal::keepFailed);

    // Filled at the first file asked for: by then the "pack.json" has passed every check of its
    // own, so its list names exactly the files the folder may hold.
    std::map<std::string, std::size_t> declared;
    bool walked = false;
    bool writeFailed = false;
    const PackV2::Reads reads = [&](const std::string& path) -> std::optional<std::string> {
        // The walk happens once, on the first call. If it refuses, the reason stays set and later
        // calls return absent too.
        if (!walked) {
            walked = true;
            std::set<std::string> files;
            std::set<std::string> folders;
            const auto document = JSONReader::object(*data);
            for (const auto& file : document->at("files")) {
                const auto& listed = file.at("path").get_ref<const std::string&>();
                files.insert(listed);
                declared[listed] = static_cast<std::size_t>(file.at("bytes").get<double>());
                // Adds every parent of the file: "widget/fox/eat.png" gives "widget" and
                // "widget/fox".
                for (auto slash = listed.find('/'); slash != std::string::npos; slash = listed.find('/', slash + 1))
                    folders.insert(listed.substr(0, slash));
            }
            why = folder::walk(top.get(), "", files, folders);
            if (why) return std::nullopt;
        }
        if (why) return std::nullopt;
        // Reads at most one byte more than the file's declared size, so a longer file is noticed
        // without being read whole.
        auto bytes = folder::readBelow(top.get(), path, declared[path] + 1, why);
        if (!bytes) return std::nullopt;
        // What is written is the very buffer the verifier hashes next; a file that then fails its
        // checks goes with the staging folder.
        if (!folder::writeBelow(stage.get(), path, *bytes)) {
            writeFailed = true;
            return std::nullopt;
        }
        return bytes;
    };
    auto verified = PackV2::verifyPack(entry, *data, reads);
    if (const auto* refusal = std::get_if<PackV2::Refusal>(&verified)) {
        // The callback can only answer "absent", which comes back as a missing file. The two flags
        // recover the real cause; with neither set, the file is truly missing.
        if (*refusal == PackV2::Refusal::fileMissing && writeFailed) return discard(Refusal::keepFailed);
        if (*refusal == PackV2::Refusal::fileMissing && why) return discard(*why);
        return discard(*refusal);
    }
    // Flushes the staging folder's own entries before the rename gives it its final name.
    if (::fsync(stage.get()) != 0) return discard(Refusal::keepFailed);

    // The folder for this id may already exist with other versions in it, which folderIn accepts.
    Fd packs = folder::folderIn(kept.get(), entry.id);
    if (!packs.ok()) return discard(Refusal::keepFailed);
    const std::string version = std::to_string(entry.version);
    // The test for an existing version and the move are one step, so two keepings of the same
    // version cannot overwrite each other.
    if (::renameat2(kept.get(), staging.c_str(), packs.get(), version.c_str(), RENAME_NOREPLACE) != 0) {
        // The error code is read before discard runs, because its own system calls may change it.
        const bool exists = errno == EEXIST || errno == ENOTEMPTY;
        return discard(exists ? Refusal::keepExists : Refusal::keepFailed);
    }
    ::fsync(packs.get());
    ::fsync(kept.get());
    return std::get<PackV2::Pack>(std::move(verified));
}

} // namespace pelorix::PackFolder
