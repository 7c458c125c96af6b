#include "platform/Unicode.h"

namespace pelorix::Unicode {

std::vector<std::size_t> graphemeBounds(std::string_view utf8) {
    // A NUL is a control character and so a cluster of its own; segmenting the runs between NULs
    // keeps C-string interfaces of the segmenters from cutting the text short.
    std::vector<std::size_t> bounds;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const std::size_t nul = utf8.find('\0', start);
        const std::size_t end = nul == std::string_view::npos ? utf8.size() : nul;
        if (end > start) appendGraphemeBounds(utf8.substr(start, end - start), start, bounds);
        if (nul == std::string_view::npos) break;
        bounds.push_back(nul);
        start = nul + 1;
    }
    bounds.push_back(utf8.size());
    return bounds;
}

std::size_t graphemeCount(std::string_view utf8) {
    return graphemeBounds(utf8).size() - 1;
}

std::string firstGraphemes(std::string_view utf8, std::size_t count) {
    const auto bounds = graphemeBounds(utf8);
    if (count + 1 >= bounds.size()) return std::string(utf8);
    return std::string(utf8.substr(0, bounds[count]));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const auto ascii = [](std::string_view text) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    // Texts of ASCII alone decompose to themselves.
    if (ascii(a) && ascii(b)) return false;
    return nfd(a) == nfd(b);
}

} // namespace pelorix::Unicode
