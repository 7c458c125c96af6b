#pragma once
// What the pet does in answer to an event is data: the actions file is the catalog of what plan steps
// may do, the reactions file lists the rows that answer each event. This is their reader, the
// vocabularies they are checked against, and the tests and rewrites the reactor applies to rows and
// steps.
#include "life/Catalog.h"
#include "life/Life.h"
#include "life/Mood.h"
#include "life/PlanChecks.h"
#include "life/ReadError.h"
#include "life/Row.h"
#include "platform/Result.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Reactions {

inline constexpr std::array<std::string_view, 27> events{
    "pet",     "scratch", "treat", "kick",  "tickle", "slap",   "poke",    "tailPull",  "drag",
    "drop",    "throw",   "stare", "land",  "landHard", "sleep", "wake",  "tease",     "arrive",
    "rest",    "cold",    "welcome", "alone", "named", "rhythm", "celebrate", "wear", "wearSet"};
inline constexpr std::array<std::string_view, 14> conditions{
    "sulking", "asleep", "streak", "fond", "away", "hour", "week",
    "season",  "bed",    "occasion", "fun", "chance", "min", "max"};
inline constexpr std::array<std::string_view, 2> occasions{"milestone", "birthday"};
inline constexpr std::array<std::string_view, 3> parties{"milestone", "birthday", "stage"};
inline constexpr std::array<std::string_view, 3> moods{"affection", "annoyance", "energy"};
// The actions a partner pet's touch never performs.
inline constexpr std::array<std::string_view, 4> feltDrops{"mood", "sulk", "move", "knock"};

struct Tables {
    Catalog catalog;
    std::vector<Row> rows;
    friend bool operator==(const Tables&, const Tables&) = default;
};

// Both files' bytes, actions first. A file that is not JSON is refused with "actions: not JSON" or
// "reactions: not JSON".
Result<Tables, ReadError> readJson(std::string_view catalogJSON, std::string_view reactionsJSON,
                               const std::optional<Slots>& slots);
// A wrong version stops at once; otherwise every row is checked and all problems are told together.
Result<Tables, ReadError> read(const Value& catalog, const Value& reactions, const std::optional<Slots>& slots);

// The "slots" object of a character file; empty when it has none.
Slots slotsOf(const Value& character);

// Whether a row's conditions hold for the mood and the facts (its chance is the reactor's to draw).
bool holds(const Row& row, const Mood::State& mood, const Life& life);

// A step as reduced motion performs it.
Step reduce(const Step& step, const Catalog& catalog);

// A plan as performed for a touch the partner pet gave, scaled by how many touches came together.
std::vector<Step> feltPlan(const std::vector<Step>& plan, double count, const Catalog& catalog);

} // namespace pelorix::Brain::Reactions
