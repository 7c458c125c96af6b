#pragma once
// The release notes the application carries, read for the user's language.
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::VersionHistory {

struct Entry {
    std::string version;
    std::string summary;
    std::vector<std::string> items;
    const std::string& id() const { return version; }
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The entries of the file for the language (falling back to "en"), in file order. A file that is
// not entirely well-formed gives no entries; a version without notes in either language is left out.
std::vector<Entry> read(std::string_view data, std::string_view language);

} // namespace pelorix::VersionHistory
