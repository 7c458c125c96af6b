#pragma once
// Outside text as this directory reads it: launch arguments and the names in the profile come from
// the user or another program. These follow the pairing module's safe-text rules so that the
// storage module needs no link to it.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::storage {

// Drops every scalar of the general categories control and format, then keeps the first `limit`
// user-perceived characters; a limit below 1 gives the empty text.
std::string cleanText(std::string_view text, int limit);

// A typed pairing code in its normal form (upper case, blanks and hyphens dropped, I and L read as
// 1, O as 0, the rest from the code alphabet), when exactly 8 characters remain.
std::optional<std::string> normalizedPairingCode(std::string_view text);

} // namespace pelorix::storage
