#pragma once
// Two small narrations of the pet's life: the diary, up to three facts of the most recent past day
// that has anything to tell, and the away story, how long the pet was alone and which need suffered
// most meanwhile. The sentences themselves are texts of the application (DiaryLines.h).
#include "petlife/Calendar.h"
#include "petlife/Needs.h"
#include "petlife/PetTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct DiaryFact {
    enum class Kind { love, did, needs, woken, celebrated };
    Kind kind = Kind::love;
    std::int64_t count = 0;                       // love, did, needs, woken
    NeedActivity activity = NeedActivity::fridge; // did
    Occasion occasion;                            // celebrated

    static DiaryFact love(std::int64_t count) { return {Kind::love, count, NeedActivity::fridge, {}}; }
    static DiaryFact did(NeedActivity activity, std::int64_t count) {
        return {Kind::did, count, activity, {}};
    }
    static DiaryFact needs(std::int64_t count) { return {Kind::needs, count, NeedActivity::fridge, {}}; }
    static DiaryFact woken(std::int64_t count) { return {Kind::woken, count, NeedActivity::fridge, {}}; }
    static DiaryFact celebrated(Occasion occasion) {
        return {Kind::celebrated, 0, NeedActivity::fridge, occasion};
    }

    friend bool operator==(const DiaryFact&, const DiaryFact&) = default;
};

// Which sentence tells a fact: the application keeps one text per key (DiaryLines.h). The singular
// keys serve a count of exactly 1, the plural ones every other count.
enum class DiaryLine {
    loveOne,
    loveMany,
    needsOne,
    needsMany,
    wokenOne,
    wokenMany,
    fridgeOne,
    fridgeMany,
    bedOne,
    bedMany,
    benchOne,
    benchMany,
    tvOne,
    tvMany,
    bathOne,
    bathMany,
    toiletOne,
    toiletMany,
    birthday,
    milestone
};

// A fact's sentence key and the number its sentence shows (the milestone's days; 0 for a birthday).
struct DiaryPhrase {
    DiaryLine line = DiaryLine::loveOne;
    std::int64_t count = 0;
    friend bool operator==(const DiaryPhrase&, const DiaryPhrase&) = default;
};

namespace Diary {
inline constexpr std::size_t maxFacts = 3;

DiaryPhrase phrase(const DiaryFact& fact);
DiaryPhrase phrase(NeedActivity activity, std::int64_t count);
// The order in which activities are told.
inline constexpr std::array<NeedActivity, 6> order{NeedActivity::fridge, NeedActivity::bath,
                                                   NeedActivity::tv,     NeedActivity::bench,
                                                   NeedActivity::bed,    NeedActivity::toilet};

// The facts of one day's counts, at most three.
std::vector<DiaryFact> facts(const PetTime::Counts& counts, std::string_view day,
                             std::optional<std::string_view> since, const UserCalendar& calendar);

struct Page {
    std::string day;
    std::vector<DiaryFact> facts;
    friend bool operator==(const Page&, const Page&) = default;
};
// The most recent day before the moment's day that has facts; days folded into months are not told.
std::optional<Page> latest(const PetTime& time, double at, const UserCalendar& calendar);
} // namespace Diary

struct AwayStory {
    struct Gone {
        enum class Kind { days, weeks, hours, overnight, oneDay, oneWeek, longer };
        Kind kind = Kind::hours;
        std::int64_t count = 0; // days or weeks
        friend bool operator==(const Gone&, const Gone&) = default;
    };

    Gone gone;
    std::optional<Need> feel; // the need that suffered most

    static constexpr double felt = 0.2; // the smallest drop of a level that counts

    // The story of an absence, or absent for one under an hour.
    static std::optional<AwayStory> make(double from, double to, const Needs& before, const Needs& after,
                                         const UserCalendar& calendar);

    friend bool operator==(const AwayStory&, const AwayStory&) = default;
};

} // namespace pelorix
