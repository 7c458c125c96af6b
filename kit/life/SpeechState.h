#pragma once
// Speech, the stage's second feature part: the bubble, the line picker and the recorded voice (made
// once the shell's "init" names the character), the clip that drives the jaw, and when the bubble next
// needs a look. Everything starts empty.
//
// It reads the stage through its view and changes it only by orders: a voice message to the shell and
// the jaw. It joins the stage's steps as one of its parts (core/StagePart.h): the shell's "say", the
// moments everyday life reaches and the lines and texts other parts give, the pet's sounds, the pet
// state, the frame step and the bubble in the frame record.
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "life/BubbleHolder.h"
#include "life/SpeechSetup.h"
#include "life/SpeechSpeaker.h"
#include "life/VoiceClip.h"
#include "life/VoiceSpeaker.h"
#include "protocol/Brain.h"

#include <optional>
#include <string_view>

namespace pelorix::Brain {

struct SpeechState final : StagePart {
    Bubble::Holder bubble;
    std::optional<Speech::Speaker> talk;
    std::optional<Voice::Speaker> voice;
    bool made = false;
    // The clip on the jaw and when it started.
    std::optional<Voice::Playing> voicing;
    // The shown text that was last voiced or mouthed: each shown text is voiced once.
    std::optional<Bubble::Shown> voicedShown;
    std::optional<Bubble::Shown> shown;
    std::optional<double> nextAt;
    // A shell "say" brought the bubble up; the next frame's bubble tells the renderer so.
    bool again = false;

    // The setup and the random source stay the stage's: they outlive its parts. The speakers take a
    // copy of the random source when they are made.
    SpeechState(const SpeechSetup& setup, const Random& random) : setup_(&setup), random_(&random) {}

    // The stage's parts: the shell's "say"; the lines of the moments the parts reached, the texts they
    // say, the bubble emptied and the sounds the voice takes; the frame step and the pet state; the
    // bubble.
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                 Reply& reply) override;
    bool heed(const StageView& stage, Orders& orders, const AnyOrder& order) override;
    void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) override;
    void record(const StageView& stage, Share share, FrameDescription& record) override;
    // A voice moves the mouth.
    Stillness stillness(const StageView&) const override { return {!voicing.has_value(), false}; }

    // The shell's text for the bubble, in its tone.
    void say(const StageView& stage, Orders& orders, std::string_view text, std::string_view tone);
    // A moment's line now (first: the moment's first line of the run), or once the bubble is free.
    void said(const StageView& stage, Orders& orders, std::string_view moment, bool first);
    void saidSoon(const StageView& stage, Orders& orders, std::string_view moment);
    // A moment everyday life reached.
    void heard(const StageView& stage, Orders& orders, std::string_view moment);
    // True when a voice clip took the sound: the caller then sends no "sound" of its own.
    bool voiceTakes(const StageView& stage, Orders& orders, std::string_view sound, bool own);
    // The bubble is looked at again (after the pet state changed, or when due); again: a shell "say"
    // brought it up.
    void speak(const StageView& stage, Orders& orders, bool again);
    // The frame step: the jaw follows the clip, and a due bubble is looked at.
    void frame(const StageView& stage, Orders& orders);
    // The bubble of the frame record, where the pet's head is drawn.
    std::optional<FrameDescription::Bubble> record(const StageView& stage);

  private:
    void makeSpeakers(const StageView& stage);
    void bubbleSay(double now, std::string_view text, std::string_view tone);
    void startVoice(const StageView& stage, Orders& orders, const Voice::Clip& clip, std::string_view sound);
    void talkWithout(const StageView& stage, const std::optional<Voice::Clip>& clip, bool over);

    const SpeechSetup* setup_;
    const Random* random_;
};

} // namespace pelorix::Brain
