/*
 * Holds the pet values that the windows bind to and announces their changes. load fills growth and
 * fox time from files in a folder, told works out the day count, diary line and fox time from a
 * PetTime, and forget resets growth and fox time. They all go through setters that compare first,
 * so calling told again with the same outcome emits nothing. Changing the growth does not store
 * it: that takes a separate call to saveGrowth.
 */
#include "shell/PetRecord.h"

#include "petlife/Diary.h"
#include "petlife/DiaryLines.h"
#include "petlife/GrowthFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "storage/Log.h"

namespace pelorix {

PetRecord::PetRecord(std::string today) : today_(std::move(today)) {}

void PetRecord::load(const std::filesystem::path& folder, double now, OnDamage onDamage) {
    auto growthFile = GrowthFile::load(folder, now, onDamage);
    if (growthFile.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the growth file could not be read and was moved aside");
    else if (!growthFile.writable())
        Log::problem(Log::Category::storage, "the growth file cannot be read and is left as it is");
    Growth growth = std::move(growthFile.value).value_or(Growth{});
    // A growth with no touch count yet takes its first one from the pet memory file. A count below
    // 1 is stored as 0, so -2 gives 0 while 5 stays 5.
    if (!growth.seen) {
        auto memoryFile = PetMemory::load(folder, now, onDamage);
        if (memoryFile.found == FileFound::setAside)
            Log::note(Log::Category::storage, "the pet memory file could not be read and was moved aside");
        const auto memory = std::move(memoryFile.value).value_or(PetMemory::Numbers{});
        const std::int64_t count = Growth::kindTouches(memory);
        growth.seen = count < 1 ? 0 : count;
    }
    setGrowth(std::move(growth));

    auto timeFile = TimeFile::load(folder, now, onDamage);
    if (timeFile.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the pet time file could not be read and was moved aside");
    const auto& time = timeFile.value;
    // With no readable time file the total is 0, not an unknown value.
    setFoxSeconds(time ? time->total(DayCount::withFox) : 0);
}

void PetRecord::told(const PetTime& time, double now, const UserCalendar& calendar) {
    const auto age = time.age(now, calendar);
    // Age counts from 0 and the shown day from 1, so age 0 is day 1. An unknown age leaves the day
    // empty, which dayWithPetNumber gives out as 0.
    setDayWithPet(age ? std::optional<std::int64_t>(*age + 1) : std::nullopt);
    const auto page = Diary::latest(time, now, calendar);
    setDiaryLine(page ? std::optional<std::string>(DiaryWords::line(page->facts)) : std::nullopt);
    setFoxSeconds(time.total(DayCount::withFox));
}

void PetRecord::saveGrowth(const std::filesystem::path& folder) const {
    if (!GrowthFile::write(growth_, folder)) Log::problem(Log::Category::storage, "the growth was not saved");
}

void PetRecord::forget() {
    Growth fresh;
    // Set outright, because load fills in a missing count from the pet memory file.
    fresh.seen = 0;
    setGrowth(std::move(fresh));
    setFoxSeconds(0);
}

void PetRecord::setGrowth(Growth growth) {
    if (growth == growth_) return;
    growth_ = std::move(growth);
    emit growthChanged();
}

void PetRecord::setDayWithPet(std::optional<std::int64_t> day) {
    if (day == dayWithPet_) return;
    dayWithPet_ = day;
    emit dayWithPetChanged();
}

void PetRecord::setDiaryLine(std::optional<std::string> line) {
    if (line == diaryLine_) return;
    diaryLine_ = std::move(line);
    emit diaryLineChanged();
}

void PetRecord::setFoxSeconds(std::int64_t seconds) {
    if (seconds == foxSeconds_) return;
    foxSeconds_ = seconds;
    emit foxSecondsChanged();
}

} // namespace pelorix
