/*
 * Keeps sent messages in the order they were recorded and trims them on both paths: after each new
 * entry, and again before the list is copied out, so time that passed without sending counts too.
 */
#include "pairing/ResendWindow.h"

#include "pairing/Elapsed.h"
#include "pairing/PartnerCatalog.h"

#include <algorithm>

namespace pelorix {

void ResendWindow::prune(std::int64_t now) {
    std::erase_if(items_, [&](const auto& item) { return elapsedMore(item.first, now, PartnerCatalog::windowMs); });
    // Age is applied first, so the cap counts only what is left: with 10 entries and a cap of 8,
    // the 2 at the front go.
    if (items_.size() > PartnerCatalog::resendMax)
        items_.erase(items_.begin(), items_.end() - static_cast<std::ptrdiff_t>(PartnerCatalog::resendMax));
}

void ResendWindow::record(PartnerMessage message, std::int64_t at) {
    items_.emplace_back(at, std::move(message));
    prune(at);
}

std::vector<PartnerMessage> ResendWindow::resend(std::int64_t now) {
    prune(now);
    std::vector<PartnerMessage> out;
    out.reserve(items_.size());
    for (const auto& item : items_)
        out.push_back(item.second);
    return out;
}

} // namespace pelorix
