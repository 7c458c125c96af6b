#pragma once
// The Collection: characters beyond the fox that the user can take after time spent with the fox.
// Taking one records a claim (a fresh pet id, the day, an optional name); the claims are a plain
// value the owner keeps and saves.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct Growth;

struct CollectionItem {
    std::string line;         // the character line, e.g. "dragon"
    std::int64_t withFox = 0; // seconds with the fox needed before it can be taken
    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

struct UpcomingCharacter {
    std::string id;
    friend bool operator==(const UpcomingCharacter&, const UpcomingCharacter&) = default;
};

struct Claim {
    std::string line;
    std::string id; // the pet id
    std::optional<std::string> name;
    std::string day;
    friend bool operator==(const Claim&, const Claim&) = default;
};

struct Claims {
    static constexpr std::int64_t nameLimit = 24;

    std::map<std::string, Claim> taken; // by line, one claim each

    Claims() = default;
    explicit Claims(std::map<std::string, Claim> byLine) : taken(std::move(byLine)) {}

    bool has(std::string_view line) const;
    // The claim of the character's line (a stage finds its line's claim).
    const Claim* claim(std::string_view character) const;
    // False, nothing changed, when the line is taken already, the item is not ready or the id is
    // no pet id. A blank name leaves the claim unnamed.
    bool take(const CollectionItem& item, std::string_view name, std::int64_t withFox, std::string_view day,
              std::string_view id);
    // A blank name removes the name; an unclaimed line changes nothing.
    void name(std::string_view line, std::string_view newName);
    // Claims a dragon the user grew before the Collection existed: the one on the desktop or one
    // with care gathered. The id maker is asked at most once.
    bool carryOver(std::string_view character, const Growth& growth, std::string_view day,
                   const std::function<std::string()>& id);
    // Controls and format characters dropped, cut to nameLimit characters, then trimmed; absent
    // when nothing is left.
    static std::optional<std::string> clean(std::string_view name);

    friend bool operator==(const Claims&, const Claims&) = default;
};

struct PetCollection {
    struct Standing {
        enum class Kind { waiting, taken, ready };
        Kind kind = Kind::waiting;
        std::int64_t left = 0; // seconds still needed while waiting, at least 1; else 0
        friend bool operator==(const Standing&, const Standing&) = default;
    };

    static const std::vector<CollectionItem>& items();
    static const std::vector<UpcomingCharacter>& upcoming();
    // The item of the character's line, or absent (the fox, a character without a line).
    static std::optional<CollectionItem> item(std::string_view character);
    // A negative count of seconds counts as none.
    static Standing standing(const CollectionItem& item, const Claims& claims, std::int64_t withFox);
};

namespace PetID {
inline constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Eight symbols drawn from the secure random source, "XXXX-XXXX".
std::string make();
// The same with the given generator of uniform 32-bit numbers.
std::string make(const std::function<std::uint32_t()>& random);
bool isValid(std::string_view id);
} // namespace PetID

namespace CharacterFacts {
// The lines with recorded sound.
const std::set<std::string>& voiced();
int levels(std::string_view character);
bool hasSound(std::string_view character);
} // namespace CharacterFacts

} // namespace pelorix
