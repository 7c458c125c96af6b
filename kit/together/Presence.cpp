/*
 * Decides whether to be online and tracks how the partner appears. PresencePolicy remembers when
 * the pet fell asleep and, through nextWake, when decide has to be called again, since time alone
 * changes its answer. PartnerPresence folds channel events into four flags, which shown ranks into
 * one state.
 */
#include "together/Presence.h"

#include "together/Millis.h"

namespace pelorix {

PresencePolicy::Decision PresencePolicy::decide(const PresenceInputs& inputs, std::int64_t at) {
    // Sleep is tracked whatever else holds, so the five minutes count from when the pet fell asleep.
    if (!inputs.petAsleep)
        asleepSince_.reset();
    else if (!asleepSince_)
        asleepSince_ = at;
    // Cleared on each call, so a wake time remains only while the linger is running.
    nextWake_.reset();
    if (!inputs.multiplayer || !inputs.paired || inputs.appearAway || inputs.paused || inputs.locked ||
        inputs.macAsleep)
        return Offline{};
    if (!inputs.petAsleep) return Connected{Status::here};
    // asleepSince_ was set above whenever the pet is asleep. Asleep since 1,000, the answer is
    // Connected up to 300,999 and Offline from 301,000, the time given as nextWake_.
    if (Millis::minus(at, *asleepSince_) >= asleepLingerMs) return Offline{};
    nextWake_ = Millis::plus(*asleepSince_, asleepLingerMs);
    return Connected{Status::asleep};
}

void PartnerPresence::apply(const PairChannel::Event& event) {
    if (const auto* ready = std::get_if<PairChannel::Ready>(&event)) {
        connected = true;
        unknownPair = false;
        partnerHere = ready->partnerHere;
        // A sleep status from an earlier connection no longer counts; the partner shows as awake
        // until a new "status" message arrives.
        asleep = false;
    } else if (const auto* here = std::get_if<PairChannel::PartnerHere>(&event)) {
        partnerHere = here->here;
        if (!here->here) asleep = false;
    } else if (const auto* message = std::get_if<PairChannel::Message>(&event)) {
        if (message->message.t() == "status") asleep = message->message.string("s") == "asleep";
    } else if (std::holds_alternative<PairChannel::CannotReach>(event)) {
        unknownPair = true;
    }
}

// Leaves unknownPair set, so shown goes on giving cannotReach until the next Ready.
void PartnerPresence::disconnected() {
    connected = false;
    partnerHere = false;
    asleep = false;
}

PartnerPresence::Shown PartnerPresence::shown() const {
    if (unknownPair) return Shown::cannotReach;
    if (!connected) return Shown::unknown;
    if (partnerHere) return asleep ? Shown::asleep : Shown::here;
    return Shown::offline;
}

} // namespace pelorix
