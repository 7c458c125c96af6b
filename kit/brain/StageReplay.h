#pragma once
// Drives a stage the way the native stage's link does, from a script of shell texts with their times:
// the stage is built when the first "init" arrives (texts before it wait), frames are stepped at a
// fixed rate between the texts, and every stage text (and, on request, every frame record) comes out
// as one JSON line. For content authors and for tests that drive whole behaviours. The pet is seen
// as drawn in its idle pose wherever the stage draws it, so cursor and button texts can touch it.
#include "brain/ReplaySight.h"
#include "brain/Stage.h"
#include "brain/StageSetup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

class StageReplay {
  public:
    struct Options {
        double fps = 60;
        bool frames = false;
        std::uint32_t seed = 1;
        bool reducedMotion = false;
        double wallStart = 1.8e9; // wall-clock seconds at replay time 0
        double tail = 1;          // seconds stepped after the last text
        // The measured prey the stage hunts, as the native stage would tell it.
        std::vector<StageSetup::ChoreSetup::Prey> prey;
    };
    using Out = std::function<void(std::string_view line)>;

    StageReplay(StageSetup::Files stage, Options options, Out out);

    // Steps frames up to the time, then hands the shell text to the stage; false when the text is no
    // valid shell message (it is told on the output and dropped).
    bool feed(double at, std::string_view shellText);
    // Steps frames until the time.
    void runUntil(double at);
    // Reads a whole script, one JSON object a line with "at" (seconds) and "text" (the shell text, as a
    // string or as the object itself); blank lines are skipped. Answers the number of faulty lines.
    int play(std::string_view script);

    const Stage* stage() const { return stage_.get(); }
    Stage* stage() { return stage_.get(); }
    double time() const { return time_; }

  private:
    void step(double at);
    void drain(double at);
    void emit(double at, std::string_view key, std::string_view json);
    void build(double at, std::string_view character);
    void look();

    StageSetup::Files files_;
    Options options_;
    Out out_;
    std::unique_ptr<Stage> stage_;
    std::optional<ReplaySight> sight_;
    std::optional<std::pair<Placement::Drawn, double>> seen_; // the drawing the stage last saw
    bool failed_ = false;
    std::vector<Bridge::ShellMessage> waiting_;
    double time_ = 0;
    double nextFrame_ = 0;
};

} // namespace pelorix::Brain
