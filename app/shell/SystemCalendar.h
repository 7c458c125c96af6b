#pragma once
// The user's calendar from the system's time zone.
#include "petlife/Calendar.h"

namespace pelorix {

class SystemCalendar final : public UserCalendar {
  public:
    std::optional<LocalTime> local(double moment) const override;
};

} // namespace pelorix
