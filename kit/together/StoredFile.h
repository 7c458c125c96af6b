#pragma once
// Why a file the user's gifts and letters live in could not be read. A missing file is no error (it
// reads as empty); every other failure is one, so that the owner never saves an empty value over a
// file that still holds what the user kept.
#include "platform/AtomicFile.h"
#include "platform/RawEnum.h"

#include <string_view>

namespace pelorix {

struct StoredFileError {
    enum class Kind {
        unreadable, // something is there but cannot be read (`code` is the error number)
        tooLarge,   // more bytes than the file's size cap
        malformed,  // not the expected JSON: a missing key, a value of the wrong type
        version,    // a schema version this build does not know
    };
    Kind kind = Kind::malformed;
    int code = 0;
    friend bool operator==(const StoredFileError&, const StoredFileError&) = default;

    static StoredFileError of(const AtomicFile::ReadError& error) {
        return {error.kind == AtomicFile::ReadError::Kind::tooLarge ? Kind::tooLarge : Kind::unreadable, error.code};
    }
};

namespace StoredFile {

// 32 lowercase hexadecimal digits: the text of a 16-byte item id.
inline bool isItemId(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace StoredFile

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::StoredFileError::Kind, "unreadable", "tooLarge", "malformed", "version");
