#pragma once
// "weather.json": the last day of weather, kept across launches so that a relaunch does not ask the
// relay again. Schema 2; schema 1 files read alike. Stricter than the relay answer's reader: a present
// but bad temperature series or place refuses the whole file, and the spells must start strictly one
// after the other. A file that does not read is left where it is, untouched, and the next save
// replaces it.
#include "weather/WeatherDay.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::WeatherFile {

inline constexpr std::string_view fileName = "weather.json";
inline constexpr int schema = 2;
inline constexpr std::size_t maxBytes = 4096;

// The file's compact bytes, keys sorted at every level, moments as whole seconds (the fraction cut
// toward zero). Absent only for a day made by hand that cannot be written: a moment that is not a
// finite number, or a place that is not UTF-8.
std::optional<std::string> encode(const WeatherDay& day);
// The day of a file, or absent when the bytes are refused.
std::optional<WeatherDay> decode(std::string_view bytes);

// The day kept in the folder, or absent when the file is missing, cannot be read (a pipe or a device
// is never waited on), is larger than maxBytes or is refused. Judges nothing of the day's age.
std::optional<WeatherDay> read(const std::filesystem::path& folder);
// Puts the day in the folder atomically; false when anything failed, the old file then left as it
// was. The folder must exist: none is created.
bool write(const WeatherDay& day, const std::filesystem::path& folder);

} // namespace pelorix::WeatherFile
