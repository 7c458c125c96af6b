#pragma once
// Whether the machine runs hot, from the kernel's thermal zones: each zone folder
// (thermal_zone<N>) holds its temperature and its trip points in millidegrees Celsius. A zone at or
// past its first trip point where the kernel slows the machine down ("passive") or protects it
// ("hot", "critical") is hot: the pet then draws in steps, as under low power. Trip points that
// only start a fan ("active") are ordinary running. A folder without zones (a virtual machine, a
// container) is never hot.
#include <filesystem>

namespace pelorix::ThermalZones {

// The kernel's folder of thermal zones.
inline const std::filesystem::path system{"/sys/class/thermal"};

// Whether some enabled zone under the folder is at or past its throttling trip point. Unreadable or
// malformed files count as no reading: a zone that cannot be read is not hot.
bool hot(const std::filesystem::path& folder = system);

} // namespace pelorix::ThermalZones
