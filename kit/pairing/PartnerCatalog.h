#pragma once
// The one catalogue of what two paired computers say to each other: the 24 kinds of partner
// message, whether each is acted (numbered, timed and acted on once) or kept (travels only as a
// sealed post), and the shape and bounds of every field. Messages are made and read only through
// it, so both sides agree on every field.
#include "platform/RawEnum.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::PartnerCatalog {

inline constexpr int version = 1;
inline constexpr std::size_t maxBytes = 512;      // a live message: the plaintext limit of a frame
inline constexpr std::size_t keptMaxBytes = 1536; // a kept message: the plaintext limit of a post
inline constexpr std::int64_t noteChars = 280;
inline constexpr std::int64_t windowMs = 20000;
inline constexpr std::size_t resendMax = 8;
inline constexpr std::int64_t futureMs = 5000;
inline constexpr std::int64_t lateJoinMs = 2000;

// The formats a string field may be required to have, checked on its UTF-8 bytes.
enum class Shape { id, n, color, app, h128 };

struct Field {
    // A string of at most maxBytes UTF-8 bytes, cut to shownChars characters when shown.
    struct Text {
        std::size_t maxBytes = 0;
        std::int64_t shownChars = 0;
    };
    // A string of the shape.
    struct String {
        Shape shape = Shape::id;
    };
    // A string of shape id; known when the named id list holds it.
    struct Id {
        std::string list;
    };
    // One of the allowed strings.
    struct Choice {
        std::vector<std::string> allowed;
    };
    // An integer from lowest to highest.
    struct Int {
        std::int64_t lowest = 0;
        std::int64_t highest = 0;
    };
    std::variant<Text, String, Id, Choice, Int> kind;
};

using Fields = std::vector<std::pair<std::string, Field>>;

struct Kind {
    bool acted = false;
    bool kept = false;
    Fields fields;
};

// "n" and "at", which every acted message carries before its own fields.
const Fields& actedFields();
// The named id lists.
const std::map<std::string, std::vector<std::string>, std::less<>>& ids();
// The 24 kinds by their name in "t".
const std::map<std::string, Kind, std::less<>>& messages();

bool matches(Shape shape, std::string_view text);
// One or two parts split at ".", each of shape id: "touch", "scene.ask".
bool isType(std::string_view text);

} // namespace pelorix::PartnerCatalog

PELORIX_RAW_NAMES(pelorix::PartnerCatalog::Shape, "id", "n", "color", "app", "h128");
