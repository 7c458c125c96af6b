#pragma once
#include "platform/RawEnum.h"


namespace pelorix {

enum class WeatherKind { none, clear, clouds, rain, snow, storm, fog };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::WeatherKind, "none", "clear", "clouds", "rain", "snow", "storm", "fog");
