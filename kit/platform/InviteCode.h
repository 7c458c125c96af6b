#pragma once
// The invite code as text: its alphabet, and the reading of a code someone typed. It lies below both
// the pairing protocol, which makes the codes and sends them, and the launch options, which take a
// code to join with; kit/pairing/Wire.h hands both on under the protocol's own names.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::InviteCode {

// The code's 32 characters; a character's position is its 5-bit value.
inline constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The canonical 8 characters of a code the user typed: upper-cased in full Unicode, spaces and
// hyphens dropped, I and L read as 1 and O as 0; absent unless exactly 8 characters of the
// alphabet remain.
std::optional<std::string> normalized(std::string_view typed);

} // namespace pelorix::InviteCode
