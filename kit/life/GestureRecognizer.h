#pragma once
// Turns cursor samples and button presses into named gestures. Every threshold and zone list comes
// from the scaled gestures table; the recognizer keeps a short history of samples, a cooldown per
// gesture, the state of each running test and diagnostic counters.
#include "core/GestureSample.h"
#include "life/GestureEvent.h"
#include "life/GestureMeasures.h"
#include "life/GestureSeen.h"
#include "life/GestureShaker.h"
#include "life/GesturesTable.h"
#include "platform/Plane.h"
#include "platform/RawEnum.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::Brain::Gestures {

// What a held button is doing.
enum class Holding { press, drag, tail };

class Recognizer {
  public:
    // The history reaches back at least 2 s when it can, but never holds more than this many
    // samples: a cursor feed faster than any screen refresh would otherwise grow it, and every scan
    // of it, without bound.
    static constexpr std::size_t mostSamples = 512;

    struct Press {
        double t = 0, x = 0, y = 0;
        std::string zone;
        Holding mode = Holding::press;
        friend bool operator==(const Press&, const Press&) = default;
    };
    struct Armed {
        std::string name; // "kick" or "slap"
        double at = 0;
        double side = 0;
        std::string zone;
        std::vector<std::string> within; // zones in which it stays armed
        std::vector<std::string> ends;   // zones in which it may end
        friend bool operator==(const Armed&, const Armed&) = default;
    };
    using Point = Plane::Point;

    explicit Recognizer(Table scaled);

    std::optional<Event> push(const Sample& s);
    // Always absent: a press only starts a hold.
    std::optional<Event> press(const Sample& s);
    std::optional<Event> release(const Sample& s);
    // Moves every remembered position, so that they keep their place on the desktop when the window moves.
    void shift(double dx, double dy);
    // Forgets the running tests and the history; cooldowns and counters stay.
    void reset();
    // Takes a new scaled table; running tests, cooldowns and counters stay.
    void tune(Table scaled);

    const Seen& inspect() const { return seen_; }
    std::optional<Holding> holding() const;
    const Table& table() const { return table_; }
    const History& history() const { return history_; }
    // The time before which a gesture is cooling down (minus infinity when it never fired).
    double readyAt(std::string_view gesture) const;
    const std::optional<Armed>& armed() const { return armed_; }
    const std::optional<Point>& spent() const { return spent_; }
    const std::optional<Press>& pressed() const { return press_; }
    Point dwell() const { return {dwellX_, dwellY_}; }
    Point stare() const { return {stareX_, stareY_}; }
    double petStart() const { return petStart_; }

  private:
    // Threshold keys the tests read; each gesture's value is not-a-number when its entry lacks it.
    enum Key : std::size_t {
        cooldown, minStroke, minSeconds, minReversals, maxSpeed, radius, rearm, approachSeconds,
        approachMin, dwellSeconds, windowSeconds, minStepSeconds, minSpeed, minStraightness, faceClear,
        endSeconds, stopSpeed, minSideways, graceSeconds, maxStroke, maxMove, seconds, minMove, minPull,
        maxSeconds, keyCount
    };
    // Gestures by their place in `all`.
    enum G : std::size_t {
        gPet, gScratch, gTreat, gKick, gTickle, gSlap, gPoke, gTailPull, gDrag, gDrop, gThrow, gStare, gTease
    };
    // The zone lists by their place in `zoneLists`, as bits of a zone's membership mask.
    enum L : unsigned {
        lPet = 1u << 0, lScratch = 1u << 1, lTreat = 1u << 2, lKick = 1u << 3, lKickThrough = 1u << 4,
        lTickle = 1u << 5, lSlap = 1u << 6, lFace = 1u << 7, lTail = 1u << 8, lNearFace = 1u << 9
    };

    double p(G g, Key k) const { return limits_[g][k]; }
    unsigned lists(const std::string& zone) const;
    const std::vector<std::string>& list(std::size_t index) const { return lists_[index]; }
    std::optional<Event> fire(G g, double t, std::string zone, double side,
                              std::optional<double> vx = std::nullopt, std::optional<double> vy = std::nullopt);
    void remember(const Sample& s);
    void clearStroke();
    std::optional<Event> holdingStep(const Sample& s);
    std::optional<G> kickSlap(const Sample& s, const Sample* prev, unsigned at, unsigned before);
    bool petTest(const Sample& s, const Sample* prev, unsigned at, unsigned before);
    bool treatTest(const Sample& s, const Sample* prev, unsigned at);
    bool stareTest(const Sample& s);
    void load(Table scaled);

    Table table_;
    std::array<std::array<double, keyCount>, 13> limits_{};
    std::array<Shaker::Limits, 3> shakeLimits_{}; // tickle, scratch, tease
    std::array<std::vector<std::string>, 10> lists_;
    History history_;
    std::array<double, 13> readyAt_{};
    double petStart_ = std::numeric_limits<double>::quiet_NaN();
    double petPath_ = 0;
    Axis petX_, petY_;
    double petReversalsX_ = 0, petReversalsY_ = 0;
    Shaker tickle_, scratch_, tease_;
    double dwellStart_ = std::numeric_limits<double>::quiet_NaN();
    double dwellX_ = 0, dwellY_ = 0;
    std::optional<Point> spent_;
    std::optional<Armed> armed_;
    std::optional<Press> press_;
    double stareStart_ = std::numeric_limits<double>::quiet_NaN();
    double stareX_ = 0, stareY_ = 0;
    Seen seen_;
};

} // namespace pelorix::Brain::Gestures

PELORIX_RAW_NAMES(pelorix::Brain::Gestures::Holding, "press", "drag", "tail");
