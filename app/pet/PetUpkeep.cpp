/*
 * Keeps the pet's needs, time record and memory, and works out what to say when the person comes
 * back. The folder from open must be set first, because loadNeeds and startTime return at once
 * without it, and loadNeeds belongs before startTime, which drifts the loaded needs over the time
 * away. From then on pass moves the needs, while shownSecond and turned move the time record. An
 * absence begins at leftAt_, is closed by turned when the pet comes out of hiding, and waits in
 * pendingAway_ until takeAway collects it.
 */
#include "pet/PetUpkeep.h"
#include "pet/PetWords.h"

#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "platform/NumberText.h"
#include "storage/Log.h"

#include <cmath>

namespace pelorix {

// ---- Files ----

void PetUpkeep::open(const std::filesystem::path& folder) {
    folder_ = folder;
    auto memory = PetMemory::load(folder, desktop_.now(), damage());
    if (memory.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the pet memory file could not be read and was moved aside");
    else if (!memory.writable())
        Log::problem(Log::Category::storage, "the pet memory file cannot be read and is left as it is");
    memory_ = std::move(memory.value);
}

void PetUpkeep::loadNeeds() {
    if (!folder_) return;
    auto needs = NeedsFile::load(*folder_, desktop_.now(), damage());
    if (needs.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the needs file could not be read and was moved aside");
    if (needs.value) {
        needs_ = *needs.value;
        if (needsChanged) needsChanged(needs_);
    }
}

void PetUpkeep::startTime(double now) {
    if (!folder_) return;
    auto file = TimeFile::load(*folder_, now, damage());
    if (file.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the pet time file could not be read and was moved aside");
    else if (!file.writable())
        Log::problem(Log::Category::storage, "the pet time file cannot be read and is left as it is");
    time_ = std::move(file.value).value_or(PetTime{});
    // Read before seen(now) below marks the pet as seen at this moment; it is the start of the
    // absence that turned measures later.
    leftAt_ = time_.lastShown();
    // The needs as they were before the drift, kept so that the away story can compare them with
    // the needs at the return.
    driftedFrom_ = needs_;
    const double seconds = time_.secondsAway(now);
    if (!needs_.drift(seconds).empty()) {
        NeedsFile::write(needs_, *folder_);
        if (needsChanged) needsChanged(needs_);
    }
    // Only a record without a first day gets today; an existing one keeps its day, from which
    // occasionDue reckons the occasions.
    if (!time_.since) time_.since = PetTime::day(now, desktop_.calendar());
    time_.seen(now);
    time_.fold(now, desktop_.calendar());
    writeTime();
}

// Outside the real run, or without a folder, nothing is written and timeChanged stays silent. When
// the write itself fails, the failure is logged and listeners still get the new times.
void PetUpkeep::writeTime() {
    if (!realRun_ || !folder_) return;
    timeWrittenAt_ = desktop_.uptime();
    if (!TimeFile::write(time_, *folder_)) Log::problem(Log::Category::storage, "the time file was not saved");
    if (timeChanged) timeChanged(time_);
}

void PetUpkeep::keep(bool seen) {
    if (!realRun_) return;
    if (folder_) NeedsFile::write(needs_, *folder_);
    if (seen) time_.seen(desktop_.now());
    writeTime();
}

bool PetUpkeep::keepNumbers(const std::map<std::string, double>& numbers) {
    // The numbers are taken into memory first, so they hold even when the answer is false because
    // nothing was saved.
    memory_ = numbers;
    // The memory file is the real run's: a trial or a measurement never writes it.
    return folder_ && realRun_ && PetMemory::write(numbers, *folder_);
}

// ---- Needs ----

bool PetUpkeep::pass(double now, bool shown, bool asleep) {
    const auto seconds = needsTicker_.step(now, shown);
    // The negated comparison turns away zero and negative spans, and a NaN as well.
    if (!seconds || !(*seconds > 0)) return false;
    needs_.pass(*seconds, asleep);
    if (needsChanged) needsChanged(needs_);
    // The needs change on each counted step, but the file is written only once writeEvery has gone
    // by since the last write here; keep saves them regardless of that interval.
    if (now - needsTicker_.writtenAt >= NeedsTicker::writeEvery) {
        needsTicker_.writtenAt = now;
        if (folder_) NeedsFile::write(needs_, *folder_);
    }
    return true;
}

// A met need is saved at once instead of waiting for the interval in pass, and the autonomy
// forgets what it held about that need.
void PetUpkeep::met(NeedActivity kind) {
    const Need filled = need(kind);
    needs_.met(filled);
    autonomy_.forget(filled);
    if (folder_) NeedsFile::write(needs_, *folder_);
    if (needsChanged) needsChanged(needs_);
}

// One act of care counts twice, under the needs as a whole and under its own kind, and is written
// at once.
void PetUpkeep::countCare(NeedActivity kind, double date) {
    time_.count(DayCount::needs, 1, date, desktop_.calendar());
    time_.count(dayCount(kind), 1, date, desktop_.calendar());
    writeTime();
}

std::optional<double> PetUpkeep::fun(bool again) {
    // Rounding to hundredths keeps tiny changes from being sent: after 0.731 goes out as 0.73, a
    // level of 0.734 gives 0.73 again and yields nothing unless `again` is set.
    const double level = std::round(needs_[Need::fun] * 100) / 100;
    if (!again && sentFun_ && *sentFun_ == level) return std::nullopt;
    sentFun_ = level;
    return level;
}

// ---- Time ----

void PetUpkeep::count(DayCount count, std::int64_t n, double date) {
    // Changes the record in memory only; the next writeTime saves it.
    time_.count(count, n, date, desktop_.calendar());
}

// Answers true only when a return has left a new absence in pendingAway_. Hiding starts an absence
// only if the person is away already; otherwise leftAt_ is cleared and personAway may set it
// later.
bool PetUpkeep::turned(bool toHidden, bool fromHidden, bool personAway, double now) {
    if (toHidden) {
        leftAt_ = personAway ? std::optional<double>(now) : std::nullopt;
        time_.seen(now);
        writeTime();
        return false;
    }
    if (!fromHidden) return false;
    // Both starting points are copied and then cleared, so one absence is told once and the next
    // begins afresh. Without a drift at startup the present needs stand in for the earlier ones.
    const std::optional<double> left = leftAt_;
    const Needs before = driftedFrom_ ? *driftedFrom_ : needs_;
    leftAt_.reset();
    driftedFrom_.reset();
    time_.seen(now);
    writeTime();
    if (!left) return false;
    const auto absence = absenceOf(*left, now, desktop_.calendar());
    if (!absence) return false;
    std::optional<std::string> story;
    if (const auto made = AwayStory::make(*left, now, before, needs_, desktop_.calendar())) story = words(*made);
    pendingAway_ = PendingAway{*absence, story};
    return true;
}

void PetUpkeep::personAway(double date) {
    // The first departure stands: a second call during the same absence does not shorten it.
    if (!leftAt_) leftAt_ = date;
}

std::optional<PetUpkeep::PendingAway> PetUpkeep::takeAway() {
    std::optional<PendingAway> away = std::move(pendingAway_);
    // Moving from an optional leaves it engaged, so without this reset the next call would hand
    // out an emptied absence.
    pendingAway_.reset();
    return away;
}

void PetUpkeep::shownSecond(bool withFox, double now) {
    time_.seen(now);
    if (withFox) {
        // The length comes from the uptime, while `now` only says which day it is counted on.
        const std::int64_t seconds = foxClock_.seconds(desktop_.uptime());
        if (seconds > 0) time_.count(DayCount::withFox, seconds, now, desktop_.calendar());
    } else {
        // A fresh clock, so that the stretch without the fox is not counted when it returns.
        foxClock_ = LookClock{};
    }
}

std::optional<Occasion> PetUpkeep::occasionDue(double date) const {
    const auto occasion = Occasion::on(date, time_.since ? std::optional<std::string_view>(*time_.since) : std::nullopt,
                                       desktop_.calendar());
    if (!occasion) return std::nullopt;
    const auto today = time_.record(PetTime::day(date, desktop_.calendar()));
    // An occasion is due until the day's record holds a celebrated count; nothing here adds that
    // count.
    if (today.count(std::string(rawValue(DayCount::celebrated)))) return std::nullopt;
    return occasion;
}

// Nothing means the daytime is unchanged, true that quiet hours began or ended, false that
// something else changed. Before the first daytime quiet counts as off, so a first one that is
// quiet gives true.
std::optional<bool> PetUpkeep::setDaytime(const DayTime& daytime) {
    if (daytime_ && *daytime_ == daytime) return std::nullopt;
    const bool quietBefore = daytime_ && daytime_->quiet;
    daytime_ = daytime;
    return quietBefore != daytime.quiet;
}

void PetUpkeep::forgetNeeds() {
    memory_.reset();
    needs_ = Needs{};
    autonomy_ = NeedsAutonomy{};
    if (needsChanged) needsChanged(needs_);
}

void PetUpkeep::forgetTime(double date) {
    time_ = PetTime{};
    time_.since = PetTime::day(date, desktop_.calendar());
    if (timeChanged) timeChanged(time_);
    // An absence begun under the old record must not be told under the new one.
    leftAt_.reset();
    driftedFrom_.reset();
    pendingAway_.reset();
    timeWrittenAt_ = desktop_.uptime();
}

// ---- Words ----

std::string PetUpkeep::words(const AwayStory& story) {
    using Kind = AwayStory::Gone::Kind;
    using PetWords::said;
    const std::string n = NumberText::formatNumber(double(story.gone.count));
    std::string text;
    switch (story.gone.kind) {
    case Kind::days: text = said("%1 days without you! Welcome back.", {n}); break;
    case Kind::weeks: text = said("%1 weeks without you! I'm so glad you're back.", {n}); break;
    case Kind::hours: text = said("You were gone a while. Welcome back!"); break;
    case Kind::overnight: text = said("You were away all night. Welcome back!"); break;
    case Kind::oneDay: text = said("A whole day without you! Welcome back."); break;
    case Kind::oneWeek: text = said("You were away a whole week!"); break;
    case Kind::longer: text = said("It's been so long! You're back at last."); break;
    }
    if (story.feel) {
        std::string feeling;
        switch (*story.feel) {
        case Need::hunger: feeling = said("I got hungry."); break;
        case Need::energy: feeling = said("I got sleepy."); break;
        case Need::bladder: feeling = said("I really need the toilet."); break;
        case Need::hygiene: feeling = said("I got a bit dusty."); break;
        case Need::fun: feeling = said("I got bored."); break;
        case Need::rest: feeling = said("I'm tired."); break;
        }
        // Two sentences in a row, spaced as the language writes them.
        text = said("%1 %2", {text, feeling});
    }
    return text;
}

std::string PetUpkeep::words(const Occasion& occasion) {
    using PetWords::said;
    if (const auto* birthday = std::get_if<Occasion::Birthday>(&occasion.value)) {
        if (birthday->years == 1) return said("It's my birthday! One year with you today.");
        return said("It's my birthday! %1 years with you today.", {NumberText::formatNumber(double(birthday->years))});
    }
    // std::get throws when the value is not a milestone, so another kind of occasion would need
    // its own branch above.
    const auto& milestone = std::get<Occasion::Milestone>(occasion.value);
    return said("Day %1 together! Thank you for having me.", {NumberText::formatNumber(double(milestone.days))});
}

} // namespace pelorix
