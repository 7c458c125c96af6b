#pragma once
// The card the two paired users introduce themselves with: nickname, the pet's name and character,
// the accent colour and the application's version. `fields` writes the own card for the partner
// message "card"; `read` turns the partner's "card" into what the screens show. Both directions
// clean: nothing the partner sends reaches the screens uncleaned, nothing unknown reaches the stage.
#include "pairing/PartnerMessage.h"
#include "platform/JSONText.h"
#include "storage/Profile.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

// The accent colour as its text on the wire, "#e89429" for amber.
std::string_view accentHex(Accent accent);
// The accent whose text is exactly the given one (lower-case, with the "#"); slate for any other.
Accent accentOfPartnerHex(const std::optional<std::string>& text);

struct PartnerCard {
    // The most characters a nickname or pet name is sent or shown with.
    static constexpr std::int64_t nameChars = 24;
    // The character a card without a known one shows.
    static constexpr std::string_view defaultCharacter = "fox";
    // The version sent for one that is not three plain numbers.
    static constexpr std::string_view noVersion = "0.0.0";

    std::string nickname;
    std::string petName;
    std::string character{defaultCharacter};
    bool known = true;
    Accent accent = Accent::slate;

    // This user's card, built from the profile.
    struct Mine {
        std::string nickname;
        std::string petName;
        std::string character;
        Accent accent = Accent::amber;
        std::string version;
        friend bool operator==(const Mine&, const Mine&) = default;
    };

    static std::map<std::string, JSONText::Value> fields(std::string_view nickname, std::string_view petName,
                                                         std::string_view character, Accent accent,
                                                         std::string_view version);
    static std::map<std::string, JSONText::Value> fields(const Mine& mine) {
        return fields(mine.nickname, mine.petName, mine.character, mine.accent, mine.version);
    }
    // The partner's card; absent when the message is not a "card".
    static std::optional<PartnerCard> read(const PartnerMessage& message);

    friend bool operator==(const PartnerCard&, const PartnerCard&) = default;
};

} // namespace pelorix
