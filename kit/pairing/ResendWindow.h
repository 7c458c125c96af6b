#pragma once
// The acted messages sent in the last 20 seconds, at most 8, oldest first, so that they can be sent
// again after the link came back. The receiver drops the copies it has acted on by their numbers.
#include "pairing/PartnerMessage.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pelorix {

class ResendWindow {
  public:
    // `at` is the send time in milliseconds; the message already carries its "n" and "at".
    void record(PartnerMessage message, std::int64_t at);
    // The messages still in the window at `now`, oldest first; they stay in the window.
    std::vector<PartnerMessage> resend(std::int64_t now);

    const std::vector<std::pair<std::int64_t, PartnerMessage>>& items() const { return items_; }

  private:
    void prune(std::int64_t now);
    std::vector<std::pair<std::int64_t, PartnerMessage>> items_;
};

} // namespace pelorix
