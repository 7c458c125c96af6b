#pragma once
// What the Home window's Together card shows beyond the Together header: the showcase's tiles while
// playing together is out of reach, the live deck's badges, and the gifts strip under the deck, on
// the Together screens' rules. The colours are light/dark pairs, resolved by the view's scheme.
#include "together/views/TogetherScreens.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::HomeTogether {

using TogetherScreens::words;

// A colour for the light and for the dark scheme, 0xRRGGBB.
struct Pair {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    constexpr std::uint32_t in(bool darkScheme) const { return darkScheme ? dark : light; }
};

inline constexpr Pair togetherTone{0x5B7D38, 0x9CC273};
inline constexpr Pair gamesTone{0x8D56A3, 0xC99CDD};
inline constexpr Pair giftsTone{0xA6781E, 0xE2BC62};
inline constexpr Pair emotesTone{0xB84757, 0xEC8796};
inline constexpr Pair presenceDot{0x288042, 0x34C759};

struct Tile {
    std::string_view symbol;
    Pair tone;
    std::string_view title;
    std::string_view detail;
};
// What playing together offers, on the showcase.
inline constexpr std::array<Tile, 4> tiles{{
    {"sparkles", togetherTone, words("Visits & Scenes"), words("Greet, spar, play tag, or picnic side by side.")},
    {"gamecontroller.fill", gamesTone, words("Two-Player Games"), words("Choice Spar and live Ball Pass rallies.")},
    {"gift.fill", giftsTone, words("Gifts and letters"), words("Send yarn, a rose, or a note your pet delivers.")},
    {"heart.fill", emotesTone, words("Live Emotes"), words("Send hearts and waves whenever your friend is here.")},
}};

struct Badge {
    std::string_view symbol;
    Pair tone;
    std::string_view title;
};
// The same four under the friend row while Together mode is off; emotes come before gifts here.
inline constexpr std::array<Badge, 4> badges{{
    {"sparkles", togetherTone, words("Visits & Scenes")},
    {"gamecontroller.fill", gamesTone, words("Two-Player Games")},
    {"heart.fill", emotesTone, words("Live Emotes")},
    {"gift.fill", giftsTone, words("Gifts and letters")},
}};

struct Emote {
    std::string_view id;
    std::string_view title;
    std::string_view symbol;
};
inline constexpr std::array<Emote, 2> emotes{{{"heart", words("Heart"), "heart.fill"}, {"wave", words("Wave"), "hand.wave.fill"}}};

// The gifts strip: its hint while the pet holds something unopened, the send form's choices and
// button, and the sentence of the last send.
struct Strip {
    struct Choice {
        std::string id;
        std::string title;
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    bool holdsOne = false;
    std::vector<Choice> choices;
    // The chosen choice's place in `choices`; -1 when the form holds none of them.
    int chosen = -1;
    bool sendEnabled = false;
    std::optional<std::string_view> sentence;
    std::vector<std::string> sentenceArgs;
};
Strip strip(const Together::Published& pub, const TogetherScreens::Composer& composer);

} // namespace pelorix::HomeTogether
