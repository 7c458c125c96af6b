// The ladder game on the stage.
#include "activities/StageChores.h"

namespace pelorix::Brain::Activity {

void StageChores::frameAfterSpeech(const View& v, Orders& o, Host& h) {
    ladderClockFrame(v, o, h);
    huntSizeAfter(v, h);
}
void StageChores::ladderClockFrame(const View&, Orders&, Host&) {}
bool StageChores::ladderFree(const View&, Host&) const { return false; }
bool StageChores::startLadder(const View&, Orders&, Host&, bool) { return false; }
bool StageChores::ladderForFun(const View&, Orders&, Host&, std::string_view) { return false; }
void StageChores::ladderAsked(const View&, Orders&, Host&) {}
void StageChores::beginLadder(const View&, Orders&, Host&) {}
void StageChores::endLadder(const View&, Orders&, Host&, bool) {}
void StageChores::ladderStow(const View&, Host&) {}
void StageChores::ladderFrame(const View&, Orders&, Host&, double) {}
void StageChores::climbFrame(const View&, Host&, const Ladder::Frame&, double) {}
void StageChores::ladderMoment(const View&, Orders&, Host&, std::string_view) {}
void StageChores::ladderHit(const View&, Orders&, Host&, double) {}
void StageChores::ladderClick(const View&, Orders&, Host&, double, double) {}
void StageChores::ladderSwipe(const View&, Orders&, Host&, double, double, bool) {}
void StageChores::ladderProps(const View&, std::vector<FrameDescription::Prop>&) const {}
void StageChores::onFloor(const View&, double) {}
std::optional<StageChores::Point> StageChores::ladderFeet() const { return std::nullopt; }

} // namespace pelorix::Brain::Activity
