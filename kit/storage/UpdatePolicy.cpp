/*
 * Decides whether updates run, where the application lies and which offered build to take, keeping
 * no state between calls. A feed goes through newestInFeed() to pick one item, then available()
 * weighs it against the running build; both rely on the same version comparison, so they agree on
 * what newer means. The signature of the feed is not looked at here and has to be checked before
 * the bytes are handed in.
 */
#include "storage/UpdatePolicy.h"

#include "platform/JSONText.h"
#include "platform/Numeric.h"
#include "storage/DataFolder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace pelorix::UpdatePolicy {

namespace {

// Also answers -1 for '=', so the caller has to deal with padding before asking.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Counts the non-empty parts between slashes; doubled or trailing slashes add nothing, so
// "Tools//App.app/" has 2.
std::size_t pieceCount(std::string_view rest) {
    std::size_t count = 0;
    bool inPiece = false;
    for (char c : rest) {
        if (c == '/')
            inPiece = false;
        else if (!inPiece) {
            inPiece = true;
            ++count;
        }
    }
    return count;
}

// Compares two runs of digits as numbers of any length.
int compareNumbers(std::string_view a, std::string_view b) {
    // The last digit is kept, so "000" becomes "0" and not an empty run.
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    // Without leading zeros the longer run is the larger number, as 10 is to 9; runs of equal
    // length order as text. Nothing is converted to an integer, so long runs can't overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Walks both texts in step. For "1.10" and "1.9" the 1 and the dot match, then 10 beats 9, where a
// plain text comparison would put "1.9" first.
int compareVersions(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (const int order = compareNumbers(a.substr(i, ei - i), b.substr(j, ej - j)); order != 0)
                return order;
            // The runs may differ in length through leading zeros, so each index jumps to its own
            // end; "1.02" and "1.2" come out equal.
            i = ei;
            j = ej;
            continue;
        }
        // Unsigned, so that bytes above 0x7F sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out with no difference found, and the longer one is greater: "1.2.1" comes
    // after "1.2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace

// Four characters become one 24-bit group and up to three bytes. An empty text gives an empty
// list, not an absent one.
std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        int padding = 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[at + k];
            if (c == '=') {
                // Padding only at the end of the last group, at most two.
                if (!last || k < 2) return std::nullopt;
                ++padding;
                // Padding still shifts in six zero bits, so the bytes stay at fixed places in the
                // group. "TQ==" has the values 19 and 16, and its top byte is 77, the letter M.
                group <<= 6;
                continue;
            }
            // A character after padding, as in "TQ=A", is refused.
            if (padding > 0) return std::nullopt;
            const int value = base64Value(c);
            if (value < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

bool takesPart(bool debug, bool petOnDesktop, const std::optional<std::string>& publicKey) {
    if (debug || !petOnDesktop || !publicKey) return false;
    const auto key = base64(*publicKey);
    // Counts decoded bytes, not characters: 32 bytes take 44 characters, the last one '='.
    return key && key->size() == 32;
}

Placement placement(std::string_view bundlePath, std::string_view home) {
    const std::string path = DataFolder::standardized(bundlePath);
    // Tested first, so this folder anywhere in the path outweighs the prefixes below.
    if (path.find("/AppTranslocation/") != std::string::npos) return Placement::translocated;
    if (startsWith(path, "/Volumes/")) return Placement::diskImage;
    for (const std::string& prefix : {std::string("/Applications/"), DataFolder::standardized(home) + "/Applications/"}) {
        // Allows the application itself or one folder around it: "/Applications/Tools/App.app" has
        // 2 pieces and counts as installed, one folder deeper has 3 and does not. The slash ending
        // the prefix keeps "/Applications2/" from matching.
        if (startsWith(path, prefix) && pieceCount(std::string_view(path).substr(prefix.size())) <= 2)
            return Placement::installed;
    }
    return Placement::elsewhere;
}

// Equal versions answer false, so the running build is not offered to itself.
bool isNewer(std::string_view version, std::string_view than) {
    return compareVersions(version, than) > 0;
}

std::optional<std::string> available(const std::optional<Item>& item,
                                     const std::optional<std::string>& runningBuild) {
    const std::string running = runningBuild.value_or("0");
    if (item && isNewer(item->version, running)) return item->displayVersion;
    return std::nullopt;
}

std::optional<Item> newestInFeed(std::string_view feed) {
    const auto parsed = JSONText::parseJson(feed);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& top = *parsed;
    const auto items = top.find("items");
    if (items == top.end() || !items->is_array()) return std::nullopt;
    std::optional<Item> newest;
    for (const auto& entry : *items) {
        // A malformed entry is skipped without spoiling the rest of the feed.
        if (!entry.is_object()) continue;
        const auto version = entry.find("version");
        const auto display = entry.find("displayVersion");
        if (version == entry.end() || display == entry.end() || !version->is_string() ||
            !display->is_string())
            continue;
        Item item{version->get<std::string>(), display->get<std::string>()};
        if (item.version.empty() || item.displayVersion.empty()) continue;
        // Strictly newer, so of two entries with equal versions the earlier one stays.
        if (!newest || isNewer(item.version, newest->version)) newest = std::move(item);
    }
    return newest;
}

} // namespace pelorix::UpdatePolicy
