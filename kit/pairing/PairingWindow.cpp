/*
 * Carries a pairing from the request to the saved record. An accepted answer to the request
 * creates the flow, room events are passed to that flow, and perform turns its outputs into state
 * changes and effects. Three members tie late input to the right step: attempt_ for request
 * answers, ticket_ for the user's answer and saving_ for the result of storing the record. Effects
 * are appended in the order they must be carried out, so nested calls merge their lists in place.
 * Closing the room resets the flow, ticket and arming together, but leaves state_ to the caller.
 */
#include "pairing/PairingWindow.h"

namespace pelorix {

namespace {

PairingWindow::Ending endingOf(PairingEnd end) {
    using E = PairingWindow::Ending;
    switch (end) {
    case PairingEnd::declined:
        return E::declined;
    case PairingEnd::expired:
        return E::expired;
    case PairingEnd::needsUpdate:
        return E::needsUpdate;
    case PairingEnd::busy:
        return E::busy;
    case PairingEnd::interrupted:
        return E::interrupted;
    case PairingEnd::cutAfterCode:
        return E::cutAfterCode;
    }
    // Reached only by a value outside the enumerators; it gives the function a result on every
    // path.
    return E::interrupted;
}

void appendEffects(PairingWindow::Effects& out, PairingWindow::Effects more) {
    for (auto& effect : more)
        out.push_back(std::move(effect));
}

} // namespace

// A new pairing may start only from Idle, Ended or Paired; Confirmed stays busy until saved
// reports.
bool PairingWindow::busy() const {
    return std::holds_alternative<Invite>(state_) || std::holds_alternative<Comparing>(state_) ||
           std::holds_alternative<Working>(state_) || std::holds_alternative<Confirmed>(state_);
}

bool PairingWindow::canStart() const {
    return !busy();
}

PairingWindow::Effects PairingWindow::invite(bool paired) {
    if (paired || busy()) return {};
    // The new number makes answers to earlier requests stale, as the answer handlers and failed
    // compare it first.
    ++attempt_;
    state_ = Working{};
    return {PostInvite{attempt_}};
}

PairingWindow::Effects PairingWindow::enter(std::string_view code, bool paired) {
    if (paired || busy()) return {};
    const auto normalized = Wire::normalizedCode(code);
    // A code that can't be normalised ends here without a request, so no new attempt number is
    // used.
    if (!normalized) {
        state_ = Ended{Ending::wrongCode};
        return {};
    }
    ++attempt_;
    state_ = Working{};
    return {PostRedeem{*normalized, attempt_}};
}

void PairingWindow::failed(std::int64_t attempt) {
    if (attempt == attempt_ && std::holds_alternative<Working>(state_)) state_ = Ended{Ending::failed};
}

PairingWindow::Ending PairingWindow::ending(std::optional<int> status) {
    if (!status) return Ending::failed;
    if (*status == 426) return Ending::needsUpdate;
    if (*status == 429 || *status == 503) return Ending::busy;
    return Ending::failed;
}

// Both room and token must be present, since they are dereferenced unchecked; the two callers test
// them first.
PairingWindow::Effects PairingWindow::roomAnswer(std::optional<Bytes> room, std::optional<Bytes> token,
                                                 const Identity& identity, std::span<const std::uint8_t> r) {
    auto flow = PairingFlow::make(identity, *token, r);
    if (!flow) {
        state_ = Ended{Ending::failed};
        return {};
    }
    // The flow replaces any earlier one, and codeShown_ starts again so that a cut before the new
    // pictures isn't counted as one after them.
    flow_ = std::move(*flow);
    codeShown_ = false;
    return {OpenRoom{std::move(*room)}};
}

PairingWindow::Effects PairingWindow::inviteAnswered(std::int64_t attempt, std::optional<int> status,
                                                     std::optional<std::string> code, std::optional<Bytes> room,
                                                     std::optional<Bytes> token, const Identity& identity,
                                                     std::span<const std::uint8_t> r) {
    if (attempt != attempt_ || !std::holds_alternative<Working>(state_)) return {};
    if (status != 200 || !code || !room || !token) {
        state_ = Ended{ending(status)};
        return {};
    }
    // Set before roomAnswer, which overwrites it with Ended when no flow can be made.
    state_ = Invite{*code};
    return roomAnswer(std::move(room), std::move(token), identity, r);
}

PairingWindow::Effects PairingWindow::redeemAnswered(std::int64_t attempt, std::optional<int> status,
                                                     std::optional<Bytes> room, std::optional<Bytes> token,
                                                     const Identity& identity, std::span<const std::uint8_t> r) {
    if (attempt != attempt_ || !std::holds_alternative<Working>(state_)) return {};
    if (status == 200 && room && token) return roomAnswer(std::move(room), std::move(token), identity, r);
    // Only a redeem treats 404 as a wrong code. A 200 lacking room or token is a failure, and the
    // rest goes through ending, so 429 gives busy.
    if (status == 404)
        state_ = Ended{Ending::wrongCode};
    else if (status == 200)
        state_ = Ended{Ending::failed};
    else
        state_ = Ended{ending(status)};
    return {};
}

PairingWindow::Effects PairingWindow::roomOpened(std::int64_t at) {
    if (!flow_) return {};
    // The outputs are held in a local because perform may reset flow_ while still going through
    // them.
    const auto outputs = flow_->opened();
    return perform(outputs, at);
}

PairingWindow::Effects PairingWindow::roomText(std::string_view text, std::int64_t at) {
    if (!flow_) return {};
    const auto outputs = flow_->received(text);
    return perform(outputs, at);
}

PairingWindow::Effects PairingWindow::roomLost(std::int64_t at) {
    // Losing the connection after the flow is done is expected and must not change the state.
    if (!flow_ || flow_->phase() == PairingFlow::Phase::done) return {};
    const auto outputs = flow_->connectionLost();
    return perform(outputs, at);
}

PairingWindow::Effects PairingWindow::closeRoom() {
    // With nothing open no effects come back, so a second call doesn't ask for the room to be
    // closed twice.
    if (!flow_ && !ticket_) return {};
    flow_.reset();
    if (ticket_) gate_.withdraw(*ticket_);
    ticket_.reset();
    codeShown_ = false;
    arming_.wentBack();
    armed_ = false;
    return {CloseRoom{}, ArmAt{std::nullopt}, Arrival{false}};
}

// Calls itself when an output makes the flow cancel. Without a time, as from cancel, no pictures
// can be offered and no cut is counted.
PairingWindow::Effects PairingWindow::perform(const PairingFlow::Outputs& outputs, std::optional<std::int64_t> at) {
    Effects out;
    for (const auto& output : outputs) {
        if (const auto* send = std::get_if<PairingFlow::Send>(&output)) {
            out.push_back(Send{send->text});
        } else if (const auto* show = std::get_if<PairingFlow::ShowCode>(&output)) {
            const auto ticket = at ? gate_.offer(show->code, show->digest, *at) : std::nullopt;
            if (!ticket) {
                // Pictures that cannot be guarded are never shown: the room is declined at once.
                if (flow_ && flow_->phase() != PairingFlow::Phase::done) appendEffects(out, perform(flow_->cancel(), at));
                // Outputs after the refused pictures are dropped.
                return out;
            }
            ticket_ = ticket;
            codeShown_ = true;
            // The delay runs from the moment the pictures appear, even if the window was in front
            // long before: in front since 0, pictures at 5000, armed from 6000. With the window
            // behind, arming waits until it comes forward.
            arming_.wentBack();
            armed_ = false;
            state_ = Comparing{show->code};
            if (windowKey_) arming_.cameForward(*at);
            out.push_back(ArmAt{windowKey_ ? std::optional<std::int64_t>(*at + PairButtonArming::delayMs) : std::nullopt});
            out.push_back(Arrival{true});
        } else if (const auto* paired = std::get_if<PairingFlow::Paired>(&output)) {
            // The room closes before the record is stored. The state is left alone here, and saved
            // settles it.
            appendEffects(out, closeRoom());
            saving_ = true;
            out.push_back(Save{paired->record});
        } else {
            const auto& closed = std::get<PairingFlow::Closed>(output);
            // Must be worked out before closeRoom, which clears codeShown_.
            const PairingEnd end = PairingEnds::of(closed.reason, codeShown_);
            appendEffects(out, closeRoom());
            state_ = Ended{endingOf(end)};
            if (PairingEnds::counts(end) && at) {
                // The flag is only ever raised; no method lowers it again, not even cancel or
                // forget.
                if (rooms_.interrupted(*at)) interference_ = true;
                // Made in place: gcc 12 takes a moved temporary Effect's other alternatives for
                // uninitialised here.
                out.emplace_back(std::in_place_type<InterruptedToday>, InterruptedToday{rooms_.count(*at)});
            }
        }
    }
    return out;
}

PairingWindow::Effects PairingWindow::window(bool key, std::int64_t at) {
    windowKey_ = key;
    if (key)
        arming_.cameForward(at);
    else
        arming_.wentBack();
    // Every change of focus disarms the buttons, and only a later armCheck arms them again. The
    // returned ArmAt sets that timer when pictures are waiting, or cancels it.
    armed_ = false;
    if (key && ticket_) return {ArmAt{at + PairButtonArming::delayMs}};
    return {ArmAt{std::nullopt}};
}

void PairingWindow::armCheck(std::int64_t at) {
    // A timer that fires early, or after the pictures were answered, leaves the buttons unarmed.
    armed_ = ticket_.has_value() && arming_.armed(at);
}

PairingWindow::Effects PairingWindow::consent(bool yes, std::int64_t at) {
    // A yes before the buttons were armed (a stray click or key press as the window came up)
    // counts as no.
    return decide(yes && arming_.armed(at), at);
}

PairingWindow::Effects PairingWindow::decide(bool yes, std::int64_t at) {
    if (!ticket_ || !flow_) return {};
    const auto ticket = *ticket_;
    // Cleared before anything else happens, so a second answer to the same pictures returns no
    // effects.
    ticket_.reset();
    const auto decision = gate_.decide(ticket, yes, at);
    Effects out{Arrival{false}};
    if (decision && decision->yes) {
        // Set before the outputs are performed, so a Closed among them can still replace it with
        // Ended.
        state_ = Confirmed{};
        appendEffects(out, perform(flow_->consent(true, decision->digest), at));
    } else if (flow_->phase() == PairingFlow::Phase::comparing) {
        // Reached by a no, and also by a yes whose entry had expired.
        appendEffects(out, perform(flow_->cancel(), at));
    }
    return out;
}

PairingWindow::Effects PairingWindow::cancel() {
    // Makes answers still under way stale, while clearing saving_ makes a later saved report be
    // ignored.
    ++attempt_;
    saving_ = false;
    Effects out;
    // No time is passed, so the user's own cancel never counts as an interrupted room.
    if (flow_ && flow_->phase() != PairingFlow::Phase::done) out = perform(flow_->cancel(), std::nullopt);
    appendEffects(out, closeRoom());
    // Overwrites any Ended that perform has just set, but keeps a finished pairing; forget drops
    // that too.
    if (!std::holds_alternative<Paired>(state_)) state_ = Idle{};
    return out;
}

PairingWindow::Effects PairingWindow::forget() {
    auto out = cancel();
    state_ = Idle{};
    return out;
}

void PairingWindow::saved(bool ok) {
    // Ignores a report that no Save is waiting for, such as one arriving after cancel.
    if (!saving_) return;
    saving_ = false;
    state_ = ok ? State{Paired{}} : State{Ended{Ending::failed}};
}

} // namespace pelorix
