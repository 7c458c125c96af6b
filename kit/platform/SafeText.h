#pragma once
// The one cleaner for text that came from outside (the partner, the relay, the stage, a pack, the
// profile file) before the user sees it. Pure; compiled for the web build too.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorix::SafeText {

// Drops every control (Cc) and format (Cf) character, then keeps the first `limit` user-perceived
// characters (extended grapheme clusters). Nothing is appended and nothing is trimmed. A limit
// below 1 gives the empty text. Ill-formed UTF-8 bytes come out as U+FFFD, so the result is always
// well-formed.
std::string clean(std::string_view text, std::int64_t limit);

} // namespace pelorix::SafeText
