#pragma once
// The pet's upkeep: its needs and the wishes they raise, its pet time and the days it counts, the
// time of day, the numbers the stage keeps, and the files they live in. It writes those files only in
// the real run; it tells its owner of every change to the needs and the time through its two hooks.
#include "pet/PetDesktop.h"
#include "petlife/FileLoad.h"
#include "petlife/Calendar.h"
#include "petlife/Diary.h"
#include "petlife/Needs.h"
#include "petlife/NeedsUpkeep.h"
#include "petlife/PetTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace pelorix {

class PetUpkeep final {
  public:
    struct PendingAway {
        Absence absence;
        std::optional<std::string> story;
    };

    PetUpkeep(PetDesktop& desktop, bool realRun) : desktop_(desktop), realRun_(realRun) {}
    PetUpkeep(const PetUpkeep&) = delete;
    PetUpkeep& operator=(const PetUpkeep&) = delete;

    std::function<void(const Needs&)> needsChanged;
    std::function<void(const PetTime&)> timeChanged;

    // The pet's sentences for coming back after an absence and for an occasion.
    static std::string words(const AwayStory& story);
    static std::string words(const Occasion& occasion);

    // ---- Files ----
    // Reads the stage's kept numbers from the folder, which the upkeep writes to from now on.
    void open(const std::filesystem::path& folder);
    // Reads the needs, then the pet time, and lets the needs drift by the time away (at `date`).
    void loadNeeds();
    void startTime(double date);
    void writeTime();
    // Writes the needs and the time; `seen` marks the pet as seen now.
    void keep(bool seen);
    // The stage's numbers to keep; answers whether the file was written.
    bool keepNumbers(const std::map<std::string, double>& numbers);

    // ---- Needs ----
    // Lets the needs pass while the pet is shown; answers whether they changed.
    bool pass(double now, bool shown, bool asleep);
    // The activity the needs wish for now, if any.
    std::optional<NeedActivity> wish(double now) { return autonomy_.next(needs_, now); }
    // An activity filled its need, counted for the day at `date`.
    void met(NeedActivity kind);
    void countCare(NeedActivity kind, double date);
    // The fun level to send the stage: absent when it was sent already, unless `again`.
    std::optional<double> fun(bool again);

    // ---- Time ----
    void count(DayCount count, std::int64_t n, double date);
    // The pet turned from or to hidden; answers whether an absence now waits to be told.
    bool turned(bool toHidden, bool fromHidden, bool personAway, double date);
    // The person went away while the pet is hidden.
    void personAway(double date);
    std::optional<PendingAway> takeAway();
    // The pet was seen at `date`, counting the time with the fox while it is the one shown.
    void shownSecond(bool withFox, double date);
    // The pet is hidden or paused: the time with the fox starts again from nothing.
    void hiddenSecond() { foxClock_ = LookClock{}; }
    // Seconds since the time file was last written.
    double sinceWritten() const { return desktop_.uptime() - timeWrittenAt_; }
    // The occasion due today that was not celebrated yet.
    std::optional<Occasion> occasionDue(double date) const;
    // A changed time of day; answers nothing when it did not change, else whether the quiet hours
    // began or ended.
    std::optional<bool> setDaytime(const DayTime& daytime);

    // Forgets the kept numbers and the needs; then the time and the absence.
    void forgetNeeds();
    void forgetTime(double date);

    const Needs& needs() const { return needs_; }
    const PetTime& time() const { return time_; }
    const std::optional<DayTime>& daytime() const { return daytime_; }
    const std::optional<std::map<std::string, double>>& memory() const { return memory_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    const std::optional<PendingAway>& pendingAway() const { return pendingAway_; }
    const std::optional<double>& leftAt() const { return leftAt_; }
    const std::optional<double>& sentFun() const { return sentFun_; }

  private:
    static constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

    PetDesktop& desktop_;
    bool realRun_;
    // A run that changes nothing leaves a damaged file where it found it.
    OnDamage damage() const { return realRun_ ? OnDamage::setAside : OnDamage::leave; }
    std::optional<std::filesystem::path> folder_;
    std::optional<std::map<std::string, double>> memory_;
    Needs needs_;
    NeedsTicker needsTicker_;
    NeedsAutonomy autonomy_;
    PetTime time_;
    std::optional<double> leftAt_;
    std::optional<Needs> driftedFrom_;
    std::optional<PendingAway> pendingAway_;
    double timeWrittenAt_ = minusInfinity;
    LookClock foxClock_;
    std::optional<DayTime> daytime_;
    std::optional<double> sentFun_;
};

} // namespace pelorix
