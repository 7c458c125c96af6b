// Speech in the stage: moments become lines in the bubble, the shown text is voiced with its recorded
// clip or mouthed from its words, pet sounds may be taken by voice clips or chirped along, the jaw
// follows the clip every frame, and each frame carries the bubble where the pet's head is drawn.
#include "engine/Stage.h"
#include "life/SpeechLines.h"
#include "life/SpeechText.h"
#include "life/TalkingMouth.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pelorix::Brain {

namespace {

// The bubble wakes the speaker this long after the moment it waits for.
constexpr double wakeAfter = 0.02;
// How far a bubble beside the head keeps off it, in pet heights.
constexpr double besideShare = 0.18;

double finiteOr0(double x) {
    return std::isfinite(x) ? x : 0;
}

} // namespace

void Stage::makeSpeakers() {
    auto& s = speech_;
    if (s.made || !initial_) return;
    s.made = true;
    const std::string family = Speech::speechFamily(initial_->character);
    const std::string& lang = setup_.speech.language;
    if (setup_.speech.voice) s.voice.emplace(*setup_.speech.voice, lang, family, setup_.random);
    if (!setup_.speech.speech) return;
    // Whether a line has a clip never changes once the voice is made, so the picker asks its own copy
    // of the voice and stays a plain value.
    std::function<bool(std::string_view)> voiced = [](std::string_view) { return false; };
    if (s.voice) {
        auto voice = std::make_shared<const Voice::Speaker>(*s.voice);
        voiced = [voice](std::string_view line) { return voice->voiced(line); };
    }
    s.talk.emplace(*setup_.speech.speech, lang, family, setup_.random, std::move(voiced),
                   Voice::VOICE::voiced);
}

void Stage::said(std::string_view moment, bool first) {
    makeSpeakers();
    if (!speech_.talk) return;
    if (const auto line = speech_.talk->line(moment, now_, first)) {
        bubbleSay(*line, "line");
        speak(false);
    }
}

void Stage::saidSoon(std::string_view moment) {
    makeSpeakers();
    if (!speech_.talk) return;
    speech_.talk->soon(moment, now_);
    speak(false);
}

void Stage::heard(std::string_view moment) {
    saidLines_.emplace_back(moment);
    if (occupancy_.game()) return;
    said(moment, false);
}

void Stage::speak(bool again) {
    makeSpeakers();
    auto& s = speech_;
    const bool allowed = Bubble::bubbleAllowed(mode_, state_);
    auto shown = s.bubble.step(now_, allowed);
    // A due line also interrupts a plain text, never a shout or another line.
    if (allowed && s.talk && (!shown || (shown->tone != "line" && shown->tone != "shout"))) {
        if (const auto line = s.talk->due(now_)) {
            bubbleSay(*line, "line");
            shown = s.bubble.step(now_, true);
        }
    }
    s.nextAt.reset();
    s.shown = shown;
    if (again && shown) s.again = true;
    if (!shown) {
        if (allowed && s.talk && !s.talk->queue.empty())
            s.nextAt = std::max(s.talk->lastAt + Speech::SPEECH::gap, now_) + wakeAfter;
        return;
    }
    if (shown != s.voicedShown) {
        s.voicedShown = shown;
        if (const Voice::Clip* clip = s.voice ? s.voice->line(shown->text) : nullptr)
            startVoice(*clip, "none");
        else
            talkWithout(Talk::talkClip(shown->text, setup_.speech.language), true);
    }
    s.nextAt = std::max(shown->until, now_) + wakeAfter;
}

void Stage::bubbleSay(std::string_view text, std::string_view tone) {
    double voiced = 0;
    if (speech_.voice)
        if (const Voice::Clip* clip = speech_.voice->line(Speech::jsTrimmed(text))) voiced = clip->seconds;
    speech_.bubble.say(text, now_, tone, voiced);
}

void Stage::startVoice(const Voice::Clip& clip, std::string_view sound) {
    queue(Bridge::StageMessage::Voice{clip.id, std::string(sound)});
    speech_.voicing = Voice::Playing{clip, now_};
}

void Stage::talkWithout(const std::optional<Voice::Clip>& clip, bool over) {
    if (!clip || choreHidesPet()) return;
    if (const auto& playing = speech_.voicing) {
        if (!over) return;
        // A recorded clip plays to its end; a made-up track gives way to the next text.
        if (!playing->clip.id.empty() && Voice::openingAt(playing->clip, now_ - playing->from)) return;
    }
    speech_.voicing = Voice::Playing{*clip, now_};
}

bool Stage::voiceTakes(std::string_view sound, bool own) {
    makeSpeakers();
    auto& s = speech_;
    if (s.voice) {
        if (const auto clip = s.voice->sound(sound)) {
            // The sound is heard, but the jaw keeps following the line being spoken.
            if (Voice::lineSpeaking(s.voicing, now_))
                queue(Bridge::StageMessage::Voice{clip->id, std::string(sound)});
            else
                startVoice(*clip, sound);
            return true;
        }
    }
    const bool voiceOnly =
        std::find(Voice::voiceOnly.begin(), Voice::voiceOnly.end(), sound) != Voice::voiceOnly.end();
    if (!own || voiceOnly) return voiceOnly;
    talkWithout(Talk::chirpClip(sound), false);
    return false;
}

void Stage::speechFrame() {
    auto& s = speech_;
    if (s.voicing) {
        using Driver = Procedural::MouthDriver;
        if (const auto open = Voice::openingAt(s.voicing->clip, now_ - s.voicing->from)) {
            body_.mouth.drive(Driver::speech, *open, 0);
        } else {
            s.voicing.reset();
            body_.mouth.stop(Driver::speech);
        }
    }
    if (s.nextAt && now_ >= *s.nextAt) speak(false);
}

std::optional<FrameDescription::Bubble> Stage::speechBubble() {
    auto& s = speech_;
    const bool again = std::exchange(s.again, false);
    if (!s.shown) return std::nullopt;
    const auto drawn = drawnNow();
    const Point anchor = drawn ? Point{drawn->ax, drawn->ay} : Point{size_.ax, size_.ay};
    double raised = shownHeight_ * (1 + choreLift().value_or(0));
    if (const auto prop = choreShownPropHeight()) raised = std::max(raised, *prop * shownHeight_);
    double ceiling = 0;
    if (drawn && walker_ && (windowRect_.w > 0 || asked_)) ceiling = walker_->display().visible.y - drawn->y;
    const auto toward = ladderToward();
    // The renderer places the bubble from these numbers; one that is no number would put it nowhere.
    return FrameDescription::Bubble(s.shown->text, s.shown->tone == "shout", again, finiteOr0(anchor.first),
                                    finiteOr0(anchor.second - raised), finiteOr0(ceiling),
                                    finiteOr0(besideShare * shownHeight_), toward ? finiteOr0(-*toward) : 0);
}

} // namespace pelorix::Brain
