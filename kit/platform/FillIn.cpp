/*
 * Copies a pattern in one pass and appends arguments straight to the result, out of the scan's
 * reach.
 */
#include "platform/FillIn.h"

namespace pelorix {

std::string fillIn(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // One digit only: "%10" becomes args[0] followed by 0.
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace pelorix
