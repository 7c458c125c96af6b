#pragma once
// The gestures file: every threshold and zone list the gesture recognizer compares against, written
// for one reference pet height and scaled to the pet's own height.
#include "platform/Result.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Gestures {

// The gesture names, in the order of validation and of the recognizer's cooldowns.
inline constexpr std::array<std::string_view, 13> all{"pet",  "scratch", "treat", "kick",  "tickle",
                                                      "slap", "poke",    "tailPull", "drag", "drop",
                                                      "throw", "stare",  "tease"};
// The gestures that may be passed on to a partner pet.
inline constexpr std::array<std::string_view, 5> partner{"pet", "poke", "tickle", "treat", "kick"};
// The zone lists the file must define, in the order of validation.
inline constexpr std::array<std::string_view, 10> zoneLists{"pet",  "scratch", "treat", "kick",
                                                            "kickThrough", "tickle", "slap", "face",
                                                            "tail", "nearFace"};

using Thresholds = std::map<std::string, double, std::less<>>;

struct Table {
    double version = 0;
    double referenceHeight = 0;
    std::vector<std::string> scaled;
    std::map<std::string, std::vector<std::string>, std::less<>> zones;
    std::map<std::string, Thresholds, std::less<>> thresholds;
    friend bool operator==(const Table&, const Table&) = default;
};

struct ReadError {
    std::string message;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The table unchanged when it is valid, else the first fault found.
Result<Table, ReadError> read(const Table& table, const std::vector<std::string>& zoneIds);
// The file's bytes decoded and validated. A missing key or a value of the wrong type is refused
// before validation, naming the key.
Result<Table, ReadError> read(std::string_view json, const std::vector<std::string>& zoneIds);
// The table with every listed key of every gesture scaled by petHeight / referenceHeight. Always
// scale the file's own table, never a scaled copy.
Table scale(const Table& table, double petHeight);
// The table as JSON text with exactly its five keys; absent when a number is not finite.
std::optional<std::string> write(const Table& table);

} // namespace pelorix::Brain::Gestures

namespace pelorix::Brain::Motion {
// The zones over which the cursor makes the pet look at it.
inline constexpr std::array<std::string_view, 3> attendZones{"head", "cheek", "mouth"};
} // namespace pelorix::Brain::Motion
