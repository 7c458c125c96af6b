/*
 * Translates the introduction card between the values used here and the message fields on the
 * wire. Neither direction reports a bad field: fields and read put a fallback in its place, so one
 * odd value does not cost the whole card. Only a message of another type makes read return
 * nothing. The accent goes out through accentHex and comes back through accentOfPartnerHex, which
 * share one table.
 */
#include "together/PartnerCard.h"

#include "platform/SafeText.h"
#include "together/WireFields.h"

#include <algorithm>
#include <array>

namespace pelorix {

namespace {

// Indexed by the numeric value of Accent, so the order must follow the enum and a new accent needs
// its text here.
constexpr std::array<std::string_view, 7> accentTexts = {"#e89429", "#ed6b54", "#d95985", "#8c66d9",
                                                         "#3380d1", "#38a887", "#6b7887"};

// Three parts of 1 to 4 ASCII digits, no leading zero unless the part is "0".
bool plainVersion(std::string_view version) {
    // "1.10.0" passes. "1.02.0" fails on the leading zero, "1.2." on its empty last part, and
    // "1.2" on the count of parts.
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > 4 || (part.size() > 1 && part[0] == '0')) return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 3;
}

} // namespace

std::string_view accentHex(Accent accent) {
    return accentTexts[static_cast<std::size_t>(accent)];
}

// Compares exactly, so "#E89429" in capitals gives slate, as does a missing colour.
Accent accentOfPartnerHex(const std::optional<std::string>& text) {
    if (text)
        for (const Accent accent : allCases<Accent>())
            if (accentHex(accent) == *text) return accent;
    return Accent::slate;
}

std::map<std::string, JSONText::Value> PartnerCard::fields(std::string_view nickname, std::string_view petName,
                                                           std::string_view character, Accent accent,
                                                           std::string_view version) {
    using WireFields::text;
    return {{"nick", text(SafeText::clean(nickname, nameChars))},
            {"pet", text(SafeText::clean(petName, nameChars))},
            {"char", text(WireFields::listed("characters", character) ? character : defaultCharacter)},
            {"color", text(accentHex(accent))},
            {"app", text(plainVersion(version) ? version : noVersion)}};
}

std::optional<PartnerCard> PartnerCard::read(const PartnerMessage& message) {
    if (message.t() != "card") return std::nullopt;
    PartnerCard card;
    card.nickname = message.shown("nick").value_or("");
    card.petName = message.shown("pet").value_or("");
    const auto& unknown = message.unknownIds();
    // Stays true when the message has no "char" at all; the character is then the default one
    // although `known` is set.
    card.known = std::find(unknown.begin(), unknown.end(), "char") == unknown.end();
    const auto character = message.string("char");
    card.character = card.known && character ? *character : std::string(defaultCharacter);
    card.accent = accentOfPartnerHex(message.string("color"));
    return card;
}

} // namespace pelorix
