/*
 * Replays shell texts against a stage on a simulated clock and writes each result as one JSON
 * line. Script lines pass through play to feed, which steps the frames due by that time, then
 * decodes the text and hands it to the stage. The stage's wall clock reads time_, so time_ has to
 * move before a frame is stepped or a text is received. Until a stage is built, the clock and the
 * frame schedule still advance, but nothing is drawn.
 */
#include "brain/StageReplay.h"

#include "brain/StageFolder.h"
#include "core/StageView.h"
#include "life/Value.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::Brain {

StageReplay::StageReplay(StageSetup::Files stage, Options options, Out out)
    : files_(std::move(stage)), options_(options), out_(std::move(out)) {
    // The negated test also catches NaN. A negative or infinite rate would keep the loop in
    // runUntil from ever passing its end time.
    if (!(options_.fps > 0) || !std::isfinite(options_.fps)) options_.fps = 60;
}

// The json goes in unescaped, so callers pass text that is already encoded or quoted.
void StageReplay::emit(double at, std::string_view key, std::string_view json) {
    std::string line = "{\"at\":";
    // Rounds to microseconds, so a frame at 1/60 is written as 0.016667.
    NumberText::appendNumber(line, std::floor(at * 1e6 + 0.5) / 1e6);
    line += ",\"";
    line += key;
    line += "\":";
    line += json;
    line += '}';
    out_(line);
}

void StageReplay::drain(double at) {
    if (!stage_) return;
    for (const auto& m : stage_->takeMessages())
        if (const auto text = Bridge::encode(m)) emit(at, "stage", *text);
}

void StageReplay::step(double at) {
    if (!stage_) return;
    const auto record = stage_->frame(at, 1000 / options_.fps);
    // Looks only after the frame, so the stage sees the drawing of this frame; draining last sends
    // what both steps queued under the same time.
    look();
    if (options_.frames) {
        if (const auto text = FrameCoding::encode(record)) emit(at, "frame", *text);
    }
    drain(at);
}

void StageReplay::look() {
    if (!sight_) return;
    const auto drawn = stage_->view().drawnNow();
    if (!drawn) return;
    const std::pair<Placement::Drawn, double> now{*drawn, stage_->view().shownHeight()};
    // An unchanged drawing at an unchanged height is not shown to the stage again.
    if (seen_ == now) return;
    seen_ = now;
    stage_->see(sight_->at(now.first, now.second));
}

void StageReplay::runUntil(double at) {
    if (!std::isfinite(at)) return;
    const double interval = 1 / options_.fps;
    // A frame due exactly at the time runs before the text of that time. At 60 fps, a first call
    // with 0.04 steps frames at 0, 0.0167 and 0.0333, then sets the clock to 0.04. An earlier time
    // steps nothing and never turns the clock back.
    while (nextFrame_ <= at) {
        time_ = nextFrame_;
        step(nextFrame_);
        nextFrame_ += interval;
    }
    if (at > time_) time_ = at;
}

void StageReplay::build(double at, std::string_view character) {
    auto setup = StageFolder::setup(files_, character, options_.reducedMotion, seeded(options_.seed));
    std::unique_ptr<Stage> stage;
    if (setup) {
        const double start = options_.wallStart;
        const double* clock = &time_;
        // The lambda keeps the address of time_, so the replay must stay in place while the stage
        // lives. With a start of 1.8e9 and time_ at 2.5 it gives 1800000002.5.
        setup->wall = [start, clock] { return start + *clock; };
        stage = Stage::make(std::move(*setup));
    }
    if (!stage) {
        // From here on, feed accepts valid texts and drops them; no second build is tried.
        failed_ = true;
        const auto problem = setup ? std::string("the character's slots") : std::string("the stage's files");
        if (const auto text = Bridge::encode(Bridge::StageMessage::Error{"start", problem})) emit(at, "stage", *text);
        if (!setup) emit(at, "problem", Reactions::jsonQuoted(setup.problem().text));
        return;
    }
    stage->wantsTakenAtOnce(true);
    if (!options_.prey.empty()) stage->know(options_.prey);
    stage_ = std::move(stage);
    sight_ = ReplaySight::of(files_, character);
}

bool StageReplay::feed(double at, std::string_view shellText) {
    runUntil(at);
    const auto message = Bridge::decode(shellText);
    if (!message) {
        emit(time_, "refused", Reactions::jsonQuoted(shellText));
        return false;
    }
    if (!stage_) {
        if (failed_) return true;
        if (const auto* init = message->as<Bridge::ShellMessage::Init>()) {
            build(time_, init->character);
            if (!stage_) return true;
        } else {
            waiting_.push_back(*message);
            return true;
        }
        // Held texts go in before the init itself, in order of arrival but at the init's time: a
        // text from 0.5 is received at 2.0 when the init comes at 2.0.
        for (const auto& early : std::exchange(waiting_, {})) {
            if (early.as<Bridge::ShellMessage::Init>()) continue;
            if (const auto answer = stage_->receive(early, time_))
                if (const auto text = Bridge::encode(*answer)) emit(time_, "stage", *text);
        }
    }
    if (const auto answer = stage_->receive(*message, time_))
        if (const auto text = Bridge::encode(*answer)) emit(time_, "stage", *text);
    drain(time_);
    return true;
}

int StageReplay::play(std::string_view script) {
    int faults = 0;
    double last = time_;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const auto line = script.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const auto json = JSONText::parseJson(line);
        const nlohmann::json* at = json && json->is_object() && json->contains("at") ? &(*json)["at"] : nullptr;
        const nlohmann::json* text = json && json->is_object() && json->contains("text") ? &(*json)["text"] : nullptr;
        if (!at || !at->is_number() || !text || !(text->is_string() || text->is_object())) {
            emit(time_, "refused", Reactions::jsonQuoted(line));
            ++faults;
            continue;
        }
        const double when = at->get<double>();
        // Keeps the latest time, not the last line's, so the tail is counted from the furthest
        // text even when lines are out of order.
        last = std::max(last, when);
        const std::string shell = text->is_string() ? text->get<std::string>() : text->dump();
        if (!feed(when, shell)) ++faults;
    }
    runUntil(last + options_.tail);
    return faults;
}

} // namespace pelorix::Brain
