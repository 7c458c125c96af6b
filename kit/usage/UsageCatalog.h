#pragma once
// The one schema of the daily usage report: every field a report may carry, its group, its kind (a
// fixed list of values, a capped count, or the application's version) and the limits of a report.
// Nothing outside this table is ever written into a report, and no count grows past its cap. Also
// the build's channel and defaults, the facts that head a report, and the counts not yet reported.
#include "platform/RawEnum.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace pelorix {

namespace UsageCatalog {

inline constexpr int version = 1;
inline constexpr std::size_t maxReportBytes = 1200;
inline constexpr std::string_view versionPattern = "^[0-9]{1,3}(\\.[0-9]{1,3}){1,2}$";
// Published for the receiving side: how many versions it keeps apart a day, and how long it keeps
// the daily totals and the install numbers.
inline constexpr int maxVersionsPerDay = 24;
inline constexpr int keepDaysTotals = 180;
inline constexpr int keepDaysInstalls = 90;

enum class Group { context, setting, change, use };

struct Choice {
    std::vector<std::string> values;
    friend bool operator==(const Choice&, const Choice&) = default;
};
struct Count {
    std::int64_t max = 0;
    friend bool operator==(const Count&, const Count&) = default;
};
struct Version {
    friend bool operator==(const Version&, const Version&) = default;
};
using Kind = std::variant<Choice, Count, Version>;

struct Field {
    std::string name;
    Group group = Group::context;
    Kind kind;
    friend bool operator==(const Field&, const Field&) = default;
};

// One setting of the profile as the report names it, with the values it may take.
struct Setting {
    std::string name;
    std::vector<std::string> values;
};

const std::vector<std::string>& boolValues();
const std::vector<std::string>& hours();
const std::vector<std::string>& gestures();
const std::vector<std::string>& needs();
const std::vector<std::string>& games();
// The 27 settings, in report order.
const std::vector<Setting>& settings();
// All 86 fields, in report order.
const std::vector<Field>& fields();
// Each field by its name (the entries point into fields()).
const std::unordered_map<std::string_view, const Field*>& byName();

const Field* field(std::string_view name);
// The cap of a count field; absent for any other name.
std::optional<std::int64_t> max(std::string_view name);
// For a choice field: the value when it is one of the field's, else "other" when the field has
// it, else absent; absent for any name that is not a choice field.
std::optional<std::string> choice(std::string_view name, std::string_view value);
// Whether the text is a version the report may carry (versionPattern over the whole text).
bool isVersion(std::string_view text);

// The "mins" cap times 60, plus 59: the most seconds on screen the counts hold.
inline constexpr std::int64_t maxSeconds = 99999 * 60 + 59;

} // namespace UsageCatalog

struct UsagePolicy {
    enum class Channel { direct, store };
    Channel channel = Channel::direct;
    bool totalsByDefault = true;
    bool installByDefault = false;
    friend bool operator==(const UsagePolicy&, const UsagePolicy&) = default;

    static const UsagePolicy direct;
    static const UsagePolicy store;
    static const UsagePolicy current;
};
inline const UsagePolicy UsagePolicy::direct{Channel::direct, true, false};
inline const UsagePolicy UsagePolicy::store{Channel::store, false, false};
inline const UsagePolicy UsagePolicy::current{Channel::direct, true, false};

// The facts about the installation that head every report.
struct UsageContext {
    std::string version;
    UsagePolicy::Channel channel = UsagePolicy::Channel::direct;
    std::int64_t osMajor = 0;
    std::string language;
    bool paired = false;
    std::optional<std::int64_t> ageDays;

    friend bool operator==(const UsageContext&, const UsageContext&) = default;
};

struct Profile;
struct UsageOutfitItem;

// The counts not yet reported: uses and setting changes by field name, and seconds on screen, each
// kept within the catalogue's caps whatever the callers add.
struct UsageCounts {
    std::map<std::string, std::int64_t> values;
    std::int64_t seconds = 0;

    bool isEmpty() const { return seconds < 60 && values.empty(); }
    void add(std::string_view name, std::int64_t amount);
    void gesture(std::string_view name);
    void need(std::string_view name);
    void game(std::string_view name);
    void onScreen(std::int64_t seconds);
    // The counts as a report carries them: the values, and whole minutes as "mins".
    std::map<std::string, std::int64_t> reported() const;
    // Takes off what a report carried that arrived.
    void subtract(const std::map<std::string, std::int64_t>& sent);
    // Counts the reported settings that differ between two profiles.
    void changes(const Profile& from, const Profile& to, const std::vector<UsageOutfitItem>& wardrobe);

    friend bool operator==(const UsageCounts&, const UsageCounts&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::UsageCatalog::Group, "context", "setting", "change", "use");
PELORIX_RAW_NAMES(pelorix::UsagePolicy::Channel, "direct", "store");
