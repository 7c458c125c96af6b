/*
 * Decides whether the panel takes clicks: confirm sets or clears the expiry, press can hold the
 * taking past that expiry, and isTaking reads both without changing them.
 */
#include "protocol/ClickLease.h"

#include <algorithm>

namespace pelorix {

bool ClickLease::confirm(bool hit, std::uint64_t seq, double sampledAt) {
    if (seq < minSeq) return false;
    // An equal number still passes the check above, so a second answer to the same sample may
    // revise the lease.
    minSeq = seq;
    if (hit)
        expiresAt = sampledAt + duration;
    else
        expiresAt.reset();
    return true;
}

void ClickLease::drop(std::uint64_t nextSeq, bool includingPress) {
    expiresAt.reset();
    minSeq = std::max(minSeq, nextSeq);
    if (includingPress) pressed = false;
}

void ClickLease::press(double now) {
    // A press outside a live lease must never make the panel take clicks.
    if (pressed || !expiresAt || !(now < *expiresAt)) return;
    pressed = true;
    pressedAt = now;
}

bool ClickLease::isTaking(double now) const {
    if (pressed && now - pressedAt < longestPress) return true;
    return expiresAt && now < *expiresAt;
}

} // namespace pelorix
