/*
 * Decides which single text the bubble shows and for how long. say queues a text and takes down
 * the one shown; step, given the time, drops what has expired or gone stale and shows what is
 * queued. A plain text cut off by a line or shout is set aside and comes back through the queue.
 */
#include "life/BubbleHolder.h"

#include "life/SpeechText.h"

#include <algorithm>

namespace pelorix::Brain::Bubble {

double holdSeconds(std::string_view text, std::string_view tone) {
    if (tone == "shout") return BUBBLE::shout;
    const double x = BUBBLE::base + BUBBLE::perChar * static_cast<double>(Speech::scalarCount(text));
    if (tone == "line") return std::clamp(x, BUBBLE::line.min, BUBBLE::line.max);
    return std::clamp(x, BUBBLE::min, BUBBLE::max);
}

double holdVoiced(std::string_view text, std::string_view tone, double voiced) {
    const double hold = holdSeconds(text, tone);
    // The bubble outlasts the voice by voiceAfter; a voiced length of zero or less leaves the
    // reading time alone.
    return voiced > 0 ? std::max(hold, voiced + BUBBLE::voiceAfter) : hold;
}

bool bubbleAllowed(std::optional<RunMode> mode, std::optional<PetState> state) {
    return mode == RunMode::show && (state == PetState::idle || state == PetState::active);
}

void Holder::say(std::string_view text, double at, std::string_view tone, double voiced) {
    std::string trimmed = Speech::jsTrimmed(text);
    if (trimmed.empty()) return;
    // A line never displaces a shout, shown or waiting.
    if (tone == "line" && ((shown_ && shown_->tone == "shout") || (queued_ && queued_->tone == "shout"))) return;
    if (tone == "shout" || tone == "line") {
        if (shown_ && shown_->tone == "plain")
            after_ = Text{shown_->text, at, "plain", shown_->voiced};
        else if (queued_ && queued_->tone == "plain")
            after_ = queued_;
    } else {
        // A new plain text replaces the one set aside, which would otherwise return after it.
        after_.reset();
    }
    queued_ = Text{std::move(trimmed), at, std::string(tone), voiced > 0 ? voiced : 0.0};
    shown_.reset();
}

std::optional<Shown> Holder::step(double now, bool allowed) {
    if (shown_ && !(allowed && now < shown_->until)) shown_.reset();
    // This can happen while the interrupting text still shows, and the plain text goes on ageing
    // in the queue meanwhile.
    if (!queued_ && after_) {
        queued_ = std::move(after_);
        after_.reset();
    }
    // The interrupted plain text behind a stale line or shout is due now, not at some later step that
    // may never come; it may have gone stale too.
    while (queued_ && now - queued_->at > (queued_->tone == "line" ? BUBBLE::line.waitS : BUBBLE::waitS)) {
        queued_ = std::move(after_);
        // A moved-from optional still holds a value, so without the reset the loop could take up
        // an emptied text.
        after_.reset();
    }
    if (!shown_ && allowed && queued_) {
        // The hold runs from the moment of showing, so time spent queued does not shorten it.
        shown_ = Shown{queued_->text, now + holdVoiced(queued_->text, queued_->tone, queued_->voiced), queued_->tone,
                       queued_->voiced};
        queued_.reset();
    }
    return shown_;
}

void Holder::clear() {
    queued_.reset();
    shown_.reset();
    after_.reset();
}

} // namespace pelorix::Brain::Bubble
