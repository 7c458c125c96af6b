// The stage speaks in the web build: a shell "say" of a line the voice has a clip for sends the clip,
// opens the jaw and puts the bubble, told as new, into the next frame record.
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "Smoke.h"
#include "SmokeStageFiles.h"

namespace {
using namespace pelorix;
using namespace pelorix::Brain;
using pelorix::smoke::check;

void stageSpeech() {
    auto setup = StageFolder::setup(StageFolder::inMemory(smokeStageFiles), "fox", false, seeded(3));
    // The embedded folder must supply both speech and voice, since the checks below need the
    // bubble and the clip.
    check("stage-speech-setup", setup && setup->speech.speech && setup->speech.voice);
    if (!setup) return;
    setup->wall = [] { return 1.8e9; };
    auto stage = Stage::make(std::move(*setup));
    if (!stage) return;
    const auto init = Bridge::decode(R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,)"
                                     R"("character":"fox","x":800,"y":900,"facing":-1})");
    const auto world = Bridge::decode(R"({"t":"world","displays":[{"id":1,"x":0,"y":0,"w":1440,"h":900,)"
                                      R"("vx":0,"vy":25,"vw":1440,"vh":815,"scale":2,"clock":"none"}]})");
    const auto idle = Bridge::decode(R"({"t":"state","state":"idle","lowPower":false,"thermal":false})");
    const auto say = Bridge::decode(R"({"t":"say","text":"Hi one","tone":"plain"})");
    // All four texts are decoded before any is sent, so a text that fails to decode is told apart
    // from a stage that misbehaves.
    check("stage-speech-texts", init && world && idle && say);
    if (!init || !world || !idle || !say) return;
    // The stage gets its character, its display and an idle state, then draws one frame and has
    // its queue emptied. What is taken after the say therefore comes from the say.
    stage->receive(*init, 0);
    stage->receive(*world, 0);
    stage->receive(*idle, 0);
    (void)stage->frame(0, 1000.0 / 60);
    (void)stage->takeMessages();

    // The line arrives between the frame at 0 and the one at 1/60, so the next frame is the first
    // that can show it.
    stage->receive(*say, 0.01);
    bool voiced = false;
    // The clip may share the batch with other messages, so the whole batch is searched; a message
    // that does not encode is passed over.
    for (const auto& m : stage->takeMessages())
        if (const auto text = Bridge::encode(m))
            voiced = voiced || *text == R"({"id":"voice.en.wake.1","sound":"none","t":"voice"})";
    check("stage-speech-voice", voiced);

    const auto first = stage->frame(1.0 / 60, 1000.0 / 60);
    // The bubble's x is that of the feet, 120, and its top is the feet's 184 less the pet's height
    // of 140, which is 44.
    check("stage-speech-bubble", first.bubble && first.bubble->text == "Hi one" && first.bubble->again &&
                                     first.bubble->x == 120 && first.bubble->top == 184 - 140);
    const auto text = FrameCoding::encode(first);
    // Only the start of the bubble's entry is searched for, so the numbers after it may change
    // without breaking this check.
    check("stage-speech-record",
          text && text->find(R"("bubble":{"text":"Hi one","shout":false,"again":true)") != std::string::npos);
    // The jaw can be shut in any single frame, so the widest opening over frames 2 to 29, about
    // half a second, is what counts.
    double widest = 0;
    for (int i = 2; i < 30; ++i) {
        const auto record = stage->frame(i / 60.0, 1000.0 / 60);
        widest = record.jaw > widest ? record.jaw : widest;
    }
    check("stage-speech-jaw", widest > 0);
}

const bool registered = pelorix::smoke::registerGroup("stage-speech", stageSpeech);
} // namespace
