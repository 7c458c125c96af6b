#pragma once
// Pairing codes as a launch argument gives them; outside text in general is cleaned by SafeText.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::storage {

// A typed pairing code in its normal form (upper case, blanks and hyphens dropped, I and L read as
// 1, O as 0, the rest from the code alphabet), when exactly 8 characters remain.
std::optional<std::string> normalizedPairingCode(std::string_view text);

} // namespace pelorix::storage
