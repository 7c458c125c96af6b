// The hunt on the stage.
#include "activities/StageChores.h"

namespace pelorix::Brain::Activity {

// The hunt hooks of the stage chores do nothing here: startHunt answers false, wantShape gives no
// size, and the remaining hooks leave the orders, host and props they receive untouched.
bool StageChores::startHunt(const View&, Orders&, Host&, std::string_view) { return false; }
void StageChores::beginHunt(const View&, Orders&, Host&) {}
void StageChores::huntFrame(const View&, Orders&, Host&) {}
void StageChores::huntProps(const View&, Host&, std::vector<FrameDescription::Prop>&) const {}
void StageChores::preyMoment(const View&, Host&, std::string_view, bool) {}
std::optional<Placement::Size> StageChores::wantShape(const View&) const { return std::nullopt; }

} // namespace pelorix::Brain::Activity
