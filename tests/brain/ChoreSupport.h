/*
 * Drives a stage by a clock of its own: each step moves the clock on, runs one frame at that time
 * and gathers what the stage put out into lists that only grow. Messages go in at the current time
 * without moving the clock, so what they set going over time shows in later frames. Tests step
 * until a condition holds, then read the lists or the chores themselves. The character files can
 * be altered before a stage is built from them.
 */
#pragma once
// A stage from the test folder, awake and still, with helpers that step it at 30 frames a second and
// gather what it said to the shell.
#include "StageSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace pelorix::Brain::testing {

struct ChoreStage {
    std::unique_ptr<Stage> stage;
    double t = 0;
    std::vector<Bridge::StageMessage> out;
    std::vector<std::string> said;

    explicit ChoreStage(const std::map<std::string, std::string, std::less<>>& files = goodFiles(),
                        std::vector<WorldDisplay> displays = {display(0, 0, 1440, 900)}, bool reduced = false) {
        stage = stageFrom(files, reduced);
        // The helpers below use the stage unchecked, so none may be called when it is null.
        if (!stage) return;
        stage->receive(init(), 0);
        stage->receive(world(std::move(displays)), 0);
        stage->receive(state("idle"), 0);
        stage->receive(Bridge::ShellMessage::Wander{false}, 0);
        // The clock stands near 3 when a test begins, and the lists may already hold messages from
        // these frames.
        frames(3);
    }
    void take() {
        for (auto& m : stage->takeMessages()) out.push_back(std::move(m));
        for (auto& s : stage->takeSaid()) said.push_back(std::move(s));
    }
    std::optional<Bridge::StageMessage> send(const Bridge::ShellMessage& m) {
        auto answer = stage->receive(m, t);
        take();
        return answer;
    }
    // Returns the phase answered at once, which is not gathered: a bath run to its end gives
    // "started" here and only "done" in activityPhases.
    std::string ask(std::string kind) {
        const auto answer = send(Bridge::ShellMessage::Activity{std::move(kind)});
        if (!answer) return "none";
        const auto* a = answer->as<StageActivity>();
        return a ? std::string(rawValue(a->phase)) : "none";
    }
    FrameDescription frame() {
        t += 1.0 / 30;
        auto record = stage->frame(t, 1000.0 / 60);
        take();
        return record;
    }
    void frames(double seconds) {
        // Part of a frame runs as a whole one: 0.01 s still takes a step of 1/30 s.
        const double end = t + seconds;
        while (t < end) frame();
    }
    // Steps until the condition holds or the time runs out; answers whether it held.
    bool until(const std::function<bool()>& done, double seconds) {
        const double end = t + seconds;
        while (t < end) {
            // The frame comes before the check, so a condition that already holds still costs one
            // frame.
            frame();
            if (done()) return true;
        }
        return false;
    }
    std::vector<std::string> activityPhases(std::string_view kind) const {
        std::vector<std::string> phases;
        for (const auto& m : out)
            if (const auto* a = m.as<StageActivity>(); a && rawValue(a->kind) == kind)
                phases.emplace_back(rawValue(a->phase));
        return phases;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> names;
        for (const auto& m : out)
            if (const auto* s = m.as<StageSound>()) names.push_back(s->name);
        return names;
    }
    bool saidLine(std::string_view line) const {
        for (const auto& s : said)
            if (s == line) return true;
        return false;
    }
    const Activity::StageChores& chores() const { return stage->chores(); }
};

inline std::map<std::string, std::string, std::less<>> withScenes(std::string scenes) {
    auto files = goodFiles();
    auto& fox = files["data/characters/fox.json"];
    const auto at = fox.find("\"scenes\"");
    const auto open = fox.find('{', at);
    // The first closing brace ends the cut, so the object replaced must hold no nested one; the
    // new text brings its own braces.
    const auto close = fox.find('}', open);
    fox.replace(open, close - open + 1, scenes);
    return files;
}

} // namespace pelorix::Brain::testing
