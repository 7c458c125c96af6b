/*
 * Stands between SQLite and the system's default VFS: opening a file wraps the real file in a
 * small shim, whose method table forwards each call to the real one. Writes, truncations and syncs
 * first pass through one shared counter, which records them and decides whether to report an I/O
 * error instead of forwarding. SQLite's callbacks carry no pointer to the test's object, so they
 * reach it through a static pointer. Databases must therefore be opened after the object is built
 * and closed before it is destroyed.
 */
#pragma once
// SQLite's files as the relay's store meets them, through a layer over the system's own that a test
// puts in place as the default for the life of the value: each write, flush and truncation is
// recorded, and while the layer fails, the one numbered `at` (counting from 1) fails, alone (`once`)
// or with every one after it (`forGood`), as a disk that fills or breaks would.
#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace pelorix::test {

// One at a time: a second one would take the first as its real VFS, while both share the single
// current() pointer, so its open would call itself without end.
class FailingVfs {
  public:
    enum class Mode { none, once, forGood };
    enum class Kind { write, sync, truncate };
    struct Call {
        Kind kind;
        std::string file; // "db", "wal" or "journal"
        bool failed = false;
    };

    FailingVfs() : real_(sqlite3_vfs_find(nullptr)) {
        current() = this;
        vfs_ = *real_;
        // The copy keeps the system's other entries, such as delete and full path name, so only
        // opening is redirected. The file size grows because SQLite allocates one block per file,
        // which must hold the shim and the real file after it.
        vfs_.zName = "pelorix-failing";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        current() = nullptr;
    }
    // SQLite and current() both hold this object's address, so it must not be copied.
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    // Counts afresh, failing from now on as told.
    void fail(Mode mode, int at) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        at_ = at;
        counted_ = 0;
        failures_ = 0;
    }
    int failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* kind;
    };

    static FailingVfs*& current() {
        static FailingVfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    // Numbers run across the three kinds and every file together. With at = 3, `once` fails call 3
    // and lets call 4 through, while `forGood` fails 3, 4 and onwards.
    bool next(Kind kind, sqlite3_file* file) {
        std::lock_guard lock(mutex_);
        const int number = ++counted_;
        const bool failed = (mode_ == Mode::once && number == at_) || (mode_ == Mode::forGood && number >= at_);
        failures_ += failed ? 1 : 0;
        calls_.push_back({kind, reinterpret_cast<File*>(file)->kind, failed});
        return failed;
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FailingVfs& self = *current();
        auto* shim = reinterpret_cast<File*>(file);
        // The real file's storage starts right behind the shim, in the room szOsFile reserved.
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        // Anything that is neither a WAL nor a main database counts as "journal", temporary files
        // included.
        shim->kind = (flags & SQLITE_OPEN_WAL) ? "wal" : (flags & SQLITE_OPEN_MAIN_DB) ? "db" : "journal";
        const int opened = self.real_->xOpen(self.real_, name, shim->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
        // then.
        shim->base.pMethods = opened == SQLITE_OK && shim->real->pMethods ? &methods : nullptr;
        return opened;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* bytes, int amount, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), bytes, amount, at);
    }
    static int write(sqlite3_file* f, const void* bytes, int amount, sqlite3_int64 at) {
        // A failing call returns before the real file is touched, so nothing of it reaches the
        // disk.
        if (current()->next(Kind::write, f)) return SQLITE_IOERR_WRITE;
        return real(f)->pMethods->xWrite(real(f), bytes, amount, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (current()->next(Kind::truncate, f)) return SQLITE_IOERR_TRUNCATE;
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (current()->next(Kind::sync, f)) return SQLITE_IOERR_FSYNC;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
    static int control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    // Shared memory calls pass through uncounted, so WAL index traffic never shifts the numbering.
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), at, amount, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* page) {
        return real(f)->pMethods->xUnfetch(real(f), at, page);
    }

    // Version 3 promises SQLite the shared memory and fetch entries too. The initialisers are
    // positional and must keep the order of sqlite3_io_methods.
    static constexpr sqlite3_io_methods methods{3,         &close,     &read,    &write,       &truncate,
                                                &sync,     &fileSize,  &lock,    &unlock,      &reserved,
                                                &control,  &sectorSize, &characteristics, &shmMap, &shmLock,
                                                &shmBarrier, &shmUnmap, &fetch, &unfetch};

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    mutable std::mutex mutex_;
    Mode mode_ = Mode::none;
    int at_ = 0;
    int counted_ = 0;
    int failures_ = 0;
    std::vector<Call> calls_;
};

} // namespace pelorix::test
