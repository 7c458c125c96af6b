/*
 * Checks a clip id by cutting it up from both ends: the prefix and language from the front, the
 * number from the back, and what remains is the name.
 */
#include "protocol/VoiceClipId.h"

#include "platform/Numeric.h"

namespace pelorix::Brain::Voice {

namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
} // namespace

bool isClipId(std::string_view id) {
    constexpr std::size_t longest = 40;
    constexpr std::string_view head = "voice.";
    if (id.size() > longest || id.substr(0, head.size()) != head) return false;
    std::string_view rest = id.substr(head.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view language = rest.substr(0, dot);
    if (language != "en" && language != "tr" && language != "ja" && language != "de" && language != "es" &&
        language != "x")
        return false;
    rest = rest.substr(dot + 1);
    // The name may itself hold dots, so the number starts after the last one:
    // "voice.en.pet.happy.12" gives the name "pet.happy" and the number "12".
    const std::size_t last = rest.rfind('.');
    if (last == std::string_view::npos) return false;
    const std::string_view name = rest.substr(0, last);
    const std::string_view number = rest.substr(last + 1);
    if (number.empty() || name.empty() || !isLower(name.front())) return false;
    for (const char c : number)
        if (!isDigit(c)) return false;
    char before = '.';
    for (const char c : name) {
        if (c == '.') {
            if (before == '.') return false;
        } else if (!isLower(c) && !isDigit(c)) {
            return false;
        }
        before = c;
    }
    // Catches a name ending in a dot: "voice.en.a..1" leaves "a." here, with no doubled dot for
    // the loop to find.
    return before != '.';
}

} // namespace pelorix::Brain::Voice
