// Speech in the stage: moments become lines in the bubble, the shown text is voiced with its recorded
// clip or mouthed from its words, pet sounds may be taken by voice clips or chirped along, the jaw
// follows the clip every frame, and each frame carries the bubble where the pet's head is drawn.
#include "life/SpeechState.h"

#include "life/SpeechLines.h"
#include "life/SpeechText.h"
#include "life/TalkingMouth.h"
#include "platform/Plane.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace pelorix::Brain {

namespace {

// The bubble wakes the speaker this long after the moment it waits for.
constexpr double wakeAfter = 0.02;
// How far a bubble beside the head keeps off it, in pet heights.
constexpr double besideShare = 0.18;
// How far below its standing height the drawn head must be for the bubble to follow it, in pet
// heights.
constexpr double lowered = 0.2;

using Point = Plane::Point;

double finiteOr0(double x) {
    return std::isfinite(x) ? x : 0;
}

} // namespace

void SpeechState::makeSpeakers(const StageView& stage) {
    const auto& initial = stage.initial();
    if (made || !initial) return;
    made = true;
    const std::string family = Speech::speechFamily(initial->character);
    const std::string& lang = setup_->language;
    if (setup_->voice) voice.emplace(*setup_->voice, lang, family, *random_);
    if (!setup_->speech) return;
    // Whether a line has a clip never changes once the voice is made, so the picker asks its own copy
    // of the voice and stays a plain value.
    std::function<bool(std::string_view)> voiced = [](std::string_view) { return false; };
    if (voice) {
        auto copy = std::make_shared<const Voice::Speaker>(*voice);
        voiced = [copy](std::string_view line) { return copy->voiced(line); };
    }
    talk.emplace(*setup_->speech, lang, family, *random_, std::move(voiced), Voice::VOICE::voiced);
}

void SpeechState::say(const StageView& stage, Orders& orders, std::string_view text, std::string_view tone) {
    bubbleSay(stage.now(), text, tone);
    speak(stage, orders, true);
}

void SpeechState::said(const StageView& stage, Orders& orders, std::string_view moment, bool first) {
    makeSpeakers(stage);
    if (!talk) return;
    if (const auto line = talk->line(moment, stage.now(), first)) {
        bubbleSay(stage.now(), *line, "line");
        speak(stage, orders, false);
    }
}

void SpeechState::saidSoon(const StageView& stage, Orders& orders, std::string_view moment) {
    makeSpeakers(stage);
    if (!talk) return;
    talk->soon(moment, stage.now());
    speak(stage, orders, false);
}

void SpeechState::heard(const StageView& stage, Orders& orders, std::string_view moment) {
    if (stage.occupancy().game()) return;
    said(stage, orders, moment, false);
}

void SpeechState::speak(const StageView& stage, Orders& orders, bool repeat) {
    makeSpeakers(stage);
    const double now = stage.now();
    const bool allowed = Bubble::bubbleAllowed(stage.mode(), stage.state());
    auto showing = bubble.step(now, allowed);
    // A due line also interrupts a plain text, never a shout or another line.
    if (allowed && talk && (!showing || (showing->tone != "line" && showing->tone != "shout"))) {
        if (const auto line = talk->due(now)) {
            bubbleSay(now, *line, "line");
            showing = bubble.step(now, true);
        }
    }
    nextAt.reset();
    shown = showing;
    if (repeat && showing) again = true;
    if (!showing) {
        if (allowed && talk && !talk->queue.empty())
            nextAt = std::max(talk->lastAt + Speech::SPEECH::gap, now) + wakeAfter;
        return;
    }
    if (showing != voicedShown) {
        voicedShown = showing;
        if (const Voice::Clip* clip = voice ? voice->line(showing->text) : nullptr)
            startVoice(stage, orders, *clip, "none");
        else
            talkWithout(stage, Talk::talkClip(showing->text, setup_->language), true);
    }
    nextAt = std::max(showing->until, now) + wakeAfter;
}

void SpeechState::bubbleSay(double now, std::string_view text, std::string_view tone) {
    double voiced = 0;
    if (voice)
        if (const Voice::Clip* clip = voice->line(Speech::jsTrimmed(text))) voiced = clip->seconds;
    bubble.say(text, now, tone, voiced);
}

void SpeechState::startVoice(const StageView& stage, Orders& orders, const Voice::Clip& clip,
                             std::string_view sound) {
    orders.apply(Order::Message{Bridge::StageMessage::Voice{clip.id, std::string(sound)}});
    voicing = Voice::Playing{clip, stage.now()};
}

void SpeechState::talkWithout(const StageView& stage, const std::optional<Voice::Clip>& clip, bool over) {
    if (!clip || stage.facts().petHidden) return;
    if (voicing) {
        if (!over) return;
        // A recorded clip plays to its end; a made-up track gives way to the next text.
        if (!voicing->clip.id.empty() && Voice::openingAt(voicing->clip, stage.now() - voicing->from)) return;
    }
    voicing = Voice::Playing{*clip, stage.now()};
}

bool SpeechState::voiceTakes(const StageView& stage, Orders& orders, std::string_view sound, bool own) {
    makeSpeakers(stage);
    if (voice) {
        if (const auto clip = voice->sound(sound)) {
            // The sound is heard, but the jaw keeps following the line being spoken.
            if (Voice::lineSpeaking(voicing, stage.now()))
                orders.apply(Order::Message{Bridge::StageMessage::Voice{clip->id, std::string(sound)}});
            else
                startVoice(stage, orders, *clip, sound);
            return true;
        }
    }
    const bool voiceOnly =
        std::find(Voice::voiceOnly.begin(), Voice::voiceOnly.end(), sound) != Voice::voiceOnly.end();
    if (!own || voiceOnly) return voiceOnly;
    talkWithout(stage, Talk::chirpClip(sound), false);
    return false;
}

void SpeechState::frame(const StageView& stage, Orders& orders) {
    const double now = stage.now();
    if (voicing) {
        if (const auto open = Voice::openingAt(voicing->clip, now - voicing->from)) {
            orders.apply(Order::Mouth{*open});
        } else {
            voicing.reset();
            orders.apply(Order::Mouth{std::nullopt});
        }
    }
    if (nextAt && now >= *nextAt) speak(stage, orders, false);
}

std::optional<FrameDescription::Bubble> SpeechState::record(const StageView& stage) {
    const bool repeat = std::exchange(again, false);
    if (!shown) return std::nullopt;
    const auto drawn = stage.drawnNow();
    const auto& size = stage.size();
    const double height = stage.shownHeight();
    const auto& walker = stage.walker();
    const Point anchor = drawn ? Point{drawn->ax, drawn->ay} : Point{size.ax, size.ay};
    const auto facts = stage.facts();
    double raised = height * (1 + facts.lift.value_or(0));
    if (facts.propHeight) raised = std::max(raised, *facts.propHeight * height);
    // A pet lying down or curled up holds its head far below its standing height, and the bubble
    // speaks from the head where it is drawn. Standing, walking or sitting it keeps its steady place
    // above the feet rather than bobbing with every step and breath. A tall prop beside the pet
    // still keeps it above the prop.
    double x = anchor.x, top = anchor.y - raised;
    if (const auto head = stage.drawnHead(); head && head->top > top + lowered * height) {
        x = head->x;
        top = facts.propHeight ? std::min(head->top, anchor.y - *facts.propHeight * height) : head->top;
    }
    double ceiling = 0;
    if (drawn && walker && (stage.windowRect().w > 0 || stage.asked())) ceiling = walker->display().visible.y - drawn->y;
    const auto& toward = facts.ladderToward;
    // The renderer places the bubble from these numbers; one that is no number would put it nowhere.
    return FrameDescription::Bubble(shown->text, shown->tone == "shout", repeat, finiteOr0(x), finiteOr0(top),
                                    finiteOr0(ceiling),
                                    finiteOr0(besideShare * height), toward ? finiteOr0(-*toward) : 0);
}

} // namespace pelorix::Brain
