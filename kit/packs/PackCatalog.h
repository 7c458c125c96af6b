#pragma once
// Which characters are offered on a day: the character packs of the stage's manifest, each the
// maker's own, licensed until an end day, or a pitch offered only when asked for. Days are texts
// "YYYY-MM-DD" that compare as texts in day order.
#include "platform/RawEnum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

class UserCalendar;

struct PackCatalog {
    enum class Kind { own, licensed, pitch };

    struct Pack {
        std::string id;
        std::vector<std::string> characters; // at least one; repeats possible
        Kind kind = Kind::own;
        std::optional<std::string> credit; // cleaned for display, at most creditLimit characters
        std::optional<std::string> ends;   // the last day offered
        // By its own kind only: a pitch pack never is.
        bool offered(std::string_view day) const;
        friend bool operator==(const Pack&, const Pack&) = default;
    };

    struct Resolved {
        std::string character;
        bool fellBack = false;
        friend bool operator==(const Resolved&, const Resolved&) = default;
    };

    static constexpr std::int64_t creditLimit = 200;

    std::vector<Pack> packs;
    bool showsPitch = false;

    // The one own pack "default" of the fox: what the app has before a manifest is read.
    static PackCatalog initial();
    // Absent when the packs do not decode; a manifest without packs gives initial().
    static std::optional<PackCatalog> read(std::string_view bytes);
    static std::string day(double moment, const UserCalendar& calendar);
    // Ten characters, hyphens at the fifth and eighth, digits elsewhere.
    static bool isDay(std::string_view text);

    std::vector<Pack> offered(std::string_view day) const;
    std::vector<std::string> characters(std::string_view day) const;
    // The fox stands in for a character no longer offered.
    Resolved resolve(std::string_view character, std::string_view day) const;

    friend bool operator==(const PackCatalog&, const PackCatalog&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PackCatalog::Kind, "own", "licensed", "pitch");
