/*
 * Folds a typed code to canonical characters one by one, refusing at the first misfit.
 */
#include "platform/InviteCode.h"

#include "platform/Unicode.h"

namespace pelorix::InviteCode {

std::optional<std::string> normalized(std::string_view typed) {
    std::string out;
    for (char c : Unicode::upper(typed)) {
        if (c == ' ' || c == '-') continue;
        if (c == 'I' || c == 'L') c = '1';
        if (c == 'O') c = '0';
        // A ninth usable character refuses the code instead of being cut off.
        if (alphabet.find(c) == std::string_view::npos || out.size() == 8) return std::nullopt;
        out += c;
    }
    if (out.size() != 8) return std::nullopt;
    return out;
}

} // namespace pelorix::InviteCode
