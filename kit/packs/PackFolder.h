#pragma once
// Adding a signed pack from a folder: the folder is walked without following links, each file read
// once, verified against the pack's catalogue entry, and exactly the bytes that were hashed are
// written to a private staging folder that becomes keep/<id>/<version> in one rename. A refused pack
// leaves nothing behind, and a pack already kept is never replaced.
#include "packs/PackV2.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <string>
#include <variant>

namespace pelorix::PackFolder {

// What the folder or the keeping refuses, beside the pack's own refusals.
enum class Refusal {
    open,       // the pack folder cannot be opened as a folder
    link,       // the pack folder, or something in it, is a symbolic link
    special,    // something in it is neither a folder nor a regular file (a device, a pipe, a socket)
    extra,      // something in it is not listed in the "pack.json"
    read,       // a listed file exists but cannot be read
    keepExists, // this version of the pack is kept already
    keepFailed, // the keep folder cannot be opened or written
};

using Why = std::variant<PackV2::Refusal, Refusal>;

std::string_view reason(const Why& why);

// `source` holds the "pack.json" and the pack's files; `keep` is an existing folder of kept packs.
Result<PackV2::Pack, Why> keep(const PackV2::Entry& entry, const std::string& source, const std::string& keep);

} // namespace pelorix::PackFolder

PELORIX_RAW_NAMES(pelorix::PackFolder::Refusal, "folder.open", "folder.link", "folder.special", "folder.extra",
                  "folder.read", "keep.exists", "keep.failed");
