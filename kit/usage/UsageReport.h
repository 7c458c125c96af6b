#pragma once
// The daily usage report's text: the settings snapshot of a profile and the report itself, name=value
// pairs in catalogue order joined by ",", at most 1200 bytes. No name, no address, no free text and no
// time of day can enter it: every value is a number, one of the catalogue's words, or the version.
#include "usage/UsageCatalog.h"

#include "petlife/Calendar.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

struct Profile;

// One item of the outfit catalogue as the report reads it: its id and its slot ("head", "top",
// "bottom", "feet" or "accessory").
struct UsageOutfitItem {
    std::string id;
    std::string slot;
    friend bool operator==(const UsageOutfitItem&, const UsageOutfitItem&) = default;
};
using UsageWardrobe = std::vector<UsageOutfitItem>;

namespace UsageReport {

// The volume as a step from 0 to 4.
int volumeStep(double volume);
// The start hour of the set's first run, or "none" for an empty set.
std::string firstHour(const HourSet& hours);
// Every one of the 27 settings by name, each value one of its row's or "other".
std::map<std::string, std::string> settings(const Profile& profile, const UsageWardrobe& wardrobe);
// The report, or absent when the version has not the reported form or the text would be too long.
std::optional<std::string> text(const Profile& profile, const UsageWardrobe& wardrobe, const UsageContext& context,
                                bool install, const UsageCounts& counts);

} // namespace UsageReport

} // namespace pelorix
