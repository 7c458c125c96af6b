// The stage's construction and the small operations around its stored state: the outbox, what was
// drawn, the worn items and whether the pet is free to start something of its own.
#include "engine/Stage.h"

#include <algorithm>

namespace pelorix::Brain {

namespace {

// The frame step, the weather and the window call the setup's sources without asking whether they
// are there; an empty one is filled here, as the reactor and the alone timer read a missing random
// source: draws of 0, the system clock, and no offset from UTC.
StageSetup withSources(StageSetup setup) {
    if (!setup.random) setup.random = [] { return 0.0; };
    if (!setup.wall) setup.wall = StageSetup::defaultWall;
    if (!setup.timeZone) setup.timeZone = [](double) { return 0.0; };
    return setup;
}

} // namespace

std::unique_ptr<Stage> Stage::make(Setup setup) {
    auto body = Body::make(setup.clips, setup.clipLists);
    if (!body) return nullptr;
    return std::unique_ptr<Stage>(new Stage(std::move(setup), std::move(*body)));
}

Stage::Stage(Setup setup, Body body)
    : setup_(withSources(std::move(setup))), body_(std::move(body)), size_(Placement::windowSize(140, 1)),
      weather_(setup_.random), life_(setup_, 140, 0) {}

void Stage::queue(Bridge::StageMessage message) {
    if (Bridge::acceptable(message)) outbox_.push_back(std::move(message));
}

std::vector<Bridge::StageMessage> Stage::takeMessages() { return std::exchange(outbox_, {}); }

std::vector<std::string> Stage::takeSaid() { return std::exchange(saidLines_, {}); }

void Stage::see(Sight sight) { sight_ = std::move(sight); }

void Stage::know(std::vector<Prey> prey) { preyKnown_ = std::move(prey); }

bool Stage::knows(std::string_view partner) const {
    return setup_.togetherSetup.characters.count(std::string(partner)) > 0;
}

void Stage::know(const std::string& partner, Setup::Clips clips) {
    if (clips.empty()) return;
    setup_.togetherSetup.characters[partner] = std::move(clips);
}

std::vector<std::string> Stage::wornNow(const std::vector<std::string>& ids) const {
    if (setup_.outfitItems.empty()) return ids;
    std::vector<std::string> worn;
    for (const auto& w : Wardrobe::wornOn(setup_.outfitItems, ids, setup_.character)) worn.push_back(w.item.id);
    return worn;
}

bool Stage::free(bool anyMode) const {
    if (!walker_ || !initial_) return false;
    if (!anyMode && initial_->mode != "show") return false;
    if (state_ != "idle" && state_ != "active") return false;
    if (walker_->mode() != Placement::Walker::Mode::stand) return false;
    if (body_.busy(false)) return false;
    if (weather_.active() || grow_.active) return false;
    return !choreRuns() && !ladderRuns() && !gameRuns();
}

} // namespace pelorix::Brain
