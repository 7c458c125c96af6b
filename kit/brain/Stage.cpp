// The face hands every call to the inside, which holds the core and the parts.
#include "brain/Stage.h"
#include "brain/StageInside.h"

#include <type_traits>

namespace pelorix::Brain {

// The header only declares StageSetup, so it spells Clips out a second time. know() hands a
// Stage::Clips to a parameter of the setup's type, so the build stops here if either spelling
// changes alone.
static_assert(std::is_same_v<Stage::Clips, StageSetup::Clips>);

std::unique_ptr<Stage> Stage::make(Setup setup) {
    auto inside = StageInside::make(std::move(setup));
    // The other methods use in_ without a check, so a missing inside must end here and not reach a
    // Stage.
    if (!inside) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Stage>(new Stage(std::move(inside)));
}

Stage::Stage(std::unique_ptr<StageInside> inside) : in_(std::move(inside)) {}
// Defaulted here because unique_ptr needs the complete StageInside to delete it.
Stage::~Stage() = default;

std::optional<Bridge::StageMessage> Stage::receive(const Bridge::ShellMessage& message, double now) {
    return in_->receive(message, now);
}
// Taking empties the outbox, so a second call straight after gives nothing.
std::vector<Bridge::StageMessage> Stage::takeMessages() { return in_->takeMessages(); }
std::vector<std::string> Stage::takeSaid() { return in_->takeSaid(); }
// While the shell's placed window differs from the sight's, pick is wrapped to shift its point:
// placed at x 100 but drawn at 110, a question at 50 looks at 40.
void Stage::see(Sight sight) { in_->see(std::move(sight)); }
void Stage::know(std::vector<Prey> prey) { in_->know(std::move(prey)); }
bool Stage::knows(std::string_view partner) const { return in_->knows(partner); }
void Stage::know(const std::string& partner, Clips clips) { in_->know(partner, std::move(clips)); }
void Stage::seePartner(std::vector<Zones::FlatZone> zones, std::optional<Point> head) {
    in_->seePartner(std::move(zones), head);
}
void Stage::reduceMotion(bool on) { in_->reduceMotion(on); }

FrameDescription Stage::frame(double now, double refreshMs) { return in_->frame(now, refreshMs); }
double Stage::framesPerSecond() const { return in_->framesPerSecond(); }
bool Stage::walking() const { return in_->walking(); }
std::optional<double> Stage::walkFramesPerSecond() const { return in_->walkFramesPerSecond(); }
WorldRect Stage::heardPlaced() const { return in_->heardPlaced(); }

Bridge::StageMessage Stage::cursor(double x, double y, std::int64_t seq, double at) {
    return in_->cursor(x, y, seq, at);
}
void Stage::button(bool down, double x, double y) { in_->button(down, x, y); }
void Stage::setState(std::optional<PetState> state, bool lowPower, bool thermal) {
    in_->setState(state, lowPower, thermal);
}
void Stage::want() { in_->want(); }
void Stage::resize(double petHeight) { in_->resize(petHeight); }
// Not a plain query: each call clears the stored gait and cadence and works them out again.
std::optional<Placement::Stride> Stage::walkPace(double refreshMs) { return in_->walkPace(refreshMs); }
void Stage::wantsTakenAtOnce(bool on) { in_->wantsTakenAtOnce = on; }
bool Stage::free(bool anyMode) const { return in_->free(anyMode); }

std::optional<std::string> Stage::happen(std::string_view event, double from) { return in_->happen(event, from); }
void Stage::walked(std::string_view motion) { in_->walked(motion); }
void Stage::asleep(bool on, bool drawing) { in_->asleep(on, drawing); }
double Stage::perform(const Reactions::Step& step, double now) { return in_->perform(step, now); }
void Stage::said(std::string_view moment, bool first) { in_->said(moment, first); }
void Stage::saidSoon(std::string_view moment) { in_->saidSoon(moment); }
void Stage::heard(std::string_view moment) { in_->heard(moment); }
bool Stage::voiceTakes(std::string_view sound, bool own) { return in_->voiceTakes(sound, own); }
void Stage::occupy(Occupant by, bool on) { in_->occupy(by, on); }

const StageView& Stage::view() const { return in_->view(); }
const Stage::Setup& Stage::setup() const { return in_->setup(); }
// unique_ptr does not pass constness on, so as_const is what picks the read-only life(); games()
// does the same.
const Stage::Life& Stage::life() const { return std::as_const(*in_).life(); }
Stage::Life& Stage::life() { return in_->life(); }
const SpeechState& Stage::speech() const { return in_->speech(); }
const StageGames& Stage::games() const { return std::as_const(*in_).games(); }
StageGames& Stage::games() { return in_->games(); }
const StageRoom& Stage::room() const { return in_->room(); }
const Stage::Chores& Stage::chores() const { return in_->chores(); }
// The second is true only together with the first: one part that is not still makes both false.
std::pair<bool, bool> Stage::mayHold() const { return in_->mayHold(); }
void Stage::seeLadderHips(std::optional<double> x) { in_->seeLadderHips(x); }
const StageScenes& Stage::scenes() const { return in_->scenes(); }
double Stage::restUntil() const { return in_->restUntil(); }

} // namespace pelorix::Brain
