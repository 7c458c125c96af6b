/*
 * Turns a pet height into window geometry and carries one stage session from page load to click
 * lease. A session passes through loading, hello and readied; from then on cursor numbers and
 * stores each sample, and hit matches the stage's answer to it before the lease is confirmed.
 * Size, placement and displays outlive a session, so the next hello can describe them again. After
 * construction, the placement is replaced only when World::place returns a result, so a refused
 * placement leaves the window where it was.
 */
#include "protocol/StageLink.h"

#include "protocol/BridgeCatalog.h"
#include "protocol/ShellText.h"

#include <algorithm>
#include <cmath>

namespace pelorix {
namespace {

// Every stored pet height lies in this range, so the normal window runs from 69 by 57 to 1029 by
// 857.
constexpr double leastHeight = 40;
constexpr double mostHeight = 600;
// The doubles nearest to 12/7, 10/7 and 4/35: window width, window height and the feet's lift.
constexpr double widthFactor = 12.0 / 7;
constexpr double heightFactor = 10.0 / 7;
constexpr double liftFactor = 4.0 / 35;
// A tall window is this much taller than the normal one.
constexpr double tallFactor = 1.25;
constexpr double widest = 1600;

// Sizes are positive, so halves round up.
double round(double v) {
    return std::floor(v + 0.5);
}

// Not a number counts as the smallest pet.
double boundHeight(double h) {
    // The NaN test must come first: std::clamp would hand NaN back, because all its comparisons
    // are false.
    return std::isnan(h) ? leastHeight : std::clamp(h, leastHeight, mostHeight);
}

} // namespace

// For a height of 140 the window is 240 by 200 with the feet at (120, 184), which is 16 above the
// bottom edge.
StageLink::Window StageLink::window(double petHeight) {
    const double w = round(petHeight * widthFactor);
    const double h = round(petHeight * heightFactor);
    return {w, h, w / 2, h - round(petHeight * liftFactor)};
}

StageLink::Size StageLink::largest(double petHeight) {
    return {widest, round(petHeight * heightFactor) * tallFactor};
}

// With a display the height is the full frame, not the tall factor; without one, a height of 140
// gives 240 by 250.
StageLink::Size StageLink::column(double petHeight, const std::optional<WorldDisplay>& display) {
    const double w = round(petHeight * widthFactor);
    if (!display) return {w, round(petHeight * heightFactor) * tallFactor};
    return {std::min(display->frame.w, w), display->frame.h};
}

StageLink::Size StageLink::room(double petHeight, const std::optional<WorldDisplay>& display) {
    if (!display) return largest(petHeight);
    return {std::min(display->frame.w, widest), display->frame.h};
}

StageLink::StageLink(RunMode mode, bool debug, double petHeight, std::vector<WorldDisplay> displays)
    : mode_(mode), debug_(debug), petHeight_(boundHeight(petHeight)), lease_(ClickLease::defaultDuration),
      displays_(World::cleaned(displays)) {
    const Window win = window(petHeight_);
    const auto home = World::home(displays_, win.ax, homeMargin);
    std::optional<WorldPlacement> first;
    if (home) first = World::place({home->x, home->y, win.ax, win.ay, win.w, win.h, home->facing}, displays_);
    // Without a home or a placement the window stands at the world's origin, so placement_ is
    // usable even with no display.
    placement_ = first ? *first : WorldPlacement{{0, 0, win.w, win.h}, win.ax, win.ay, -1, 2};
}

void StageLink::loading(double now, StageInbox& inbox) {
    loadingSince_ = now;
    inbox.newPage();
}

// The limit is inclusive: a load begun at 100 is overdue from 110 on, and stays so until readied,
// lost, forget or restart clears the mark or a new load replaces it.
bool StageLink::overdue(double now) const {
    return loadingSince_ && now - *loadingSince_ >= readyWithin;
}

// The sample counter is deliberately not reset. Numbers never repeat across sessions, so an old
// answer cannot match a new sample.
void StageLink::endSession() {
    ready_.reset();
    spanHeight_.reset();
    pending_.clear();
    // Every answer to a sample written so far is refused from now on, even one arriving late.
    lease_.drop(seq_ + 1, true);
}

// The load mark stays set here, since only readied proves that the page draws. From now on world
// returns texts, while cursor and grow still wait for ready_.
std::vector<std::string> StageLink::hello(double) {
    endSession();
    started_ = true;
    refusesKeeps_ = false;
    std::vector<std::string> texts;
    texts.push_back(ShellText::initial(mode_, debug_, petHeight_, placement_.feetX, placement_.feetY,
                                       placement_.facing, character));
    if (auto world = ShellText::world(displays_)) texts.push_back(std::move(*world));
    texts.push_back(ShellText::placed(placement_));
    return texts;
}

void StageLink::readied(const StageReady& ready) {
    if (!started_) return;
    ready_ = ready;
    loadingSince_.reset();
}

StageRecovery::Action StageLink::lost(double now) {
    endSession();
    started_ = false;
    loadingSince_.reset();
    return recovery_.lost(now);
}

// Unlike lost this records no loss, and unlike restart it keeps the losses already recorded.
void StageLink::forget() {
    endSession();
    started_ = false;
    loadingSince_.reset();
}

void StageLink::restart() {
    endSession();
    started_ = false;
    loadingSince_.reset();
    // A new record also lifts a pause, which lost alone can never do.
    recovery_ = StageRecovery{};
}

// After a shrink from 210 to 140 this still gives 210, until want, resize or the session's end
// clears the span.
double StageLink::spanOrHeight() const {
    return std::max(petHeight_, spanHeight_.value_or(0));
}

WorldRect StageLink::bodyBox() const {
    const double height = spanOrHeight();
    const double bw = round(height * widthFactor);
    const double bh = round(height * heightFactor);
    // A shown partner adds one body width on each side: at height 140 the box grows from 240 to
    // 720 wide.
    const double u = partnerShown ? bw : 0;
    return {(placement_.feetX - placement_.rect.x) - bw / 2 - u,
            (placement_.feetY - placement_.rect.y) - (bh - round(height * liftFactor)), bw + 2 * u, bh};
}

std::optional<std::string> StageLink::cursor(double x, double y, double now, double at) {
    const WorldRect& rect = placement_.rect;
    const bool inside = x >= 0 && x < rect.w && y >= 0 && y < rect.h;
    // This runs before the ready check, so a pointer that leaves ends the lease even when no stage
    // is ready to be told.
    if (!inside) lease_.drop(seq_ + 1, false);
    const WorldRect box = bodyBox();
    const bool onBody = inside && x >= box.x && x < box.maxX() && y >= box.y && y < box.maxY();
    if (!ready_) return std::nullopt;
    ++seq_;
    // If nothing is ever answered, sample 257 passes the limit: 1 to 129 are dropped and the
    // newest 128 stay.
    pending_[seq_] = {now, onBody};
    // A stage that never answers must not make the waiting list grow without end.
    if (pending_.size() > pendingLimit)
        pending_.erase(pending_.begin(), pending_.upper_bound(seq_ > pendingKept ? seq_ - pendingKept : 0));
    return ShellText::cursor(x, y, seq_, at);
}

StageLink::Answer StageLink::hit(bool on, std::uint64_t sample) {
    const auto found = pending_.find(sample);
    if (found == pending_.end()) {
        ++staleAnswers_;
        return {false, 0};
    }
    // A copy is needed because the erase below destroys the entry. It also removes all older
    // samples, so once 7 is answered a late answer to 5 counts as stale.
    const Sample taken = found->second;
    pending_.erase(pending_.begin(), std::next(found));
    // The panel takes clicks only where the stage saw the pet and the shell's own body box agreed
    // when the sample was taken; the lease runs from the sample, not from the answer.
    if (lease_.confirm(on && taken.inside, sample, taken.at)) return {true, taken.at};
    ++staleAnswers_;
    return {false, taken.at};
}

// At height 140 a wish up to 250 tall keeps its height and is only limited in width. A taller one
// is treated as a column when at most 240.5 wide, otherwise as a room.
std::optional<StageLink::Moved> StageLink::want(const StageWant& wish) {
    const double height = spanOrHeight();
    const double maxH = largest(height).h;
    const auto display = World::display(wish.x, wish.y, displays_);
    double width;
    double tall;
    if (wish.h > maxH) {
        const Size limit =
            wish.w <= round(height * widthFactor) + 0.5 ? column(height, display) : room(height, display);
        width = std::min(limit.w, wish.w);
        tall = std::min(limit.h, wish.h);
    } else {
        width = std::min(wish.w, widest);
        if (display) width = std::min(width, display->frame.w);
        tall = wish.h;
    }
    const auto placed = World::place({wish.x, wish.y, wish.ax, wish.ay, width, tall, wish.facing}, displays_);
    if (!placed) return std::nullopt;
    placement_ = *placed;
    // The span ends once the window fits the current height again: after a shrink from 210 to 140,
    // at a wish of at most 200.5 tall.
    if (spanHeight_ && tall <= round(petHeight_ * heightFactor) + 0.5) spanHeight_.reset();
    return Moved{placement_, ShellText::placed(placement_)};
}

std::optional<std::string> StageLink::grow(double to) {
    if (!ready_ || std::isnan(to)) return std::nullopt;
    const double height = boundHeight(to);
    // Compared after bounding, so asking for 700 at 600 sends nothing.
    if (height == petHeight_) return std::nullopt;
    // Must precede the assignment to petHeight_, as the span has to cover the old height as well
    // as the new one.
    spanHeight_ = std::max({height, petHeight_, spanHeight_.value_or(0)});
    petHeight_ = height;
    return ShellText::size(height);
}

void StageLink::resize(double petHeight) {
    if (std::isnan(petHeight)) return;
    spanHeight_.reset();
    petHeight_ = boundHeight(petHeight);
    const Window win = window(petHeight_);
    double x = placement_.feetX;
    double y = placement_.feetY;
    if (const auto kept = World::keep(x, y, displays_, win.ax)) {
        x = kept->x;
        y = kept->y;
    }
    if (const auto placed = World::place({x, y, win.ax, win.ay, win.w, win.h, placement_.facing}, displays_))
        placement_ = *placed;
}

std::vector<std::string> StageLink::world(std::vector<WorldDisplay> displays) {
    auto usable = World::cleaned(displays);
    // A list without a usable display is ignored and the previous displays stay in force.
    if (usable.empty()) return {};
    displays_ = std::move(usable);
    const WorldRect rect = placement_.rect;
    // The feet's offsets and the size come from the present rectangle, not from window, so a tall
    // or wide window survives a display change.
    const double ax = placement_.feetX - rect.x;
    const double ay = placement_.feetY - rect.y;
    double x = placement_.feetX;
    double y = placement_.feetY;
    if (const auto kept = World::keep(x, y, displays_, ax)) {
        x = kept->x;
        y = kept->y;
    }
    if (const auto placed = World::place({x, y, ax, ay, rect.w, rect.h, placement_.facing}, displays_))
        placement_ = *placed;
    if (!started_) return {};
    std::vector<std::string> texts;
    if (auto world = ShellText::world(displays_)) texts.push_back(std::move(*world));
    texts.push_back(ShellText::placed(placement_));
    return texts;
}

void StageLink::call(double x, double y) {
    const auto display = World::display(x, y, displays_);
    if (!display) return;
    const Window win = window(petHeight_);
    const WorldRect& visible = display->visible;
    // On an area narrower than the window both limits meet at its middle: 200 wide gives a margin
    // of 100 and feet at 100.
    const double m = std::min(visible.w / 2, win.ax);
    double feetX = std::max(x, visible.x + m);
    feetX = std::min(feetX, visible.maxX() - m);
    const int facing = visible.x + visible.w / 2 > feetX ? 1 : -1;
    if (const auto placed =
            World::place({feetX, visible.maxY(), win.ax, win.ay, win.w, win.h, facing}, displays_))
        placement_ = *placed;
}

namespace StageFallback {

bool toWeb(StageKind stage, RunMode mode) {
    return stage != StageKind::web && mode == RunMode::show;
}

bool startFailed(std::string_view place) {
    return place == "start";
}

} // namespace StageFallback

namespace StagePage {

// The display is chosen by the rectangle's centre, so a rectangle across two displays gets the
// frame of just one.
WorldRect rect(const WorldRect& of, std::span<const WorldDisplay> displays) {
    const auto display = World::display(of.x + of.w / 2, of.y + of.h / 2, displays);
    return display ? display->frame : of;
}

WorldPoint offset(const WorldRect& of, const WorldRect& in) {
    return {of.x - in.x, of.y - in.y};
}

} // namespace StagePage

} // namespace pelorix
