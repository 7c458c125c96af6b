/*
 * Turns stored day counts into diary facts and sentence keys, and an absence into a short story.
 * The search for a page walks the stored days from newest to oldest and builds the facts of each
 * until one has something to tell; a fact is later mapped to the key and number its sentence
 * needs. The away story works apart from this, from two moments and the need levels at each.
 */
#include "petlife/Diary.h"

#include <algorithm>

namespace pelorix {

namespace Diary {

DiaryPhrase phrase(NeedActivity activity, std::int64_t count) {
    const bool one = count == 1;
    switch (activity) {
    case NeedActivity::fridge:
        return {one ? DiaryLine::fridgeOne : DiaryLine::fridgeMany, count};
    case NeedActivity::bed:
        return {one ? DiaryLine::bedOne : DiaryLine::bedMany, count};
    case NeedActivity::bench:
        return {one ? DiaryLine::benchOne : DiaryLine::benchMany, count};
    case NeedActivity::tv:
        return {one ? DiaryLine::tvOne : DiaryLine::tvMany, count};
    case NeedActivity::bath:
        return {one ? DiaryLine::bathOne : DiaryLine::bathMany, count};
    case NeedActivity::toilet:
        return {one ? DiaryLine::toiletOne : DiaryLine::toiletMany, count};
    }
    // Reached only by a value outside the cases above.
    return {DiaryLine::fridgeMany, count};
}

DiaryPhrase phrase(const DiaryFact& fact) {
    const bool one = fact.count == 1;
    switch (fact.kind) {
    case DiaryFact::Kind::love:
        return {one ? DiaryLine::loveOne : DiaryLine::loveMany, fact.count};
    case DiaryFact::Kind::did:
        return phrase(fact.activity, fact.count);
    case DiaryFact::Kind::needs:
        return {one ? DiaryLine::needsOne : DiaryLine::needsMany, fact.count};
    case DiaryFact::Kind::woken:
        return {one ? DiaryLine::wokenOne : DiaryLine::wokenMany, fact.count};
    case DiaryFact::Kind::celebrated:
        // A celebrated fact carries count 0, so the number shown comes from the milestone itself;
        // any other occasion is told as the birthday.
        if (const auto* milestone = std::get_if<Occasion::Milestone>(&fact.occasion.value))
            return {DiaryLine::milestone, milestone->days};
        return {DiaryLine::birthday, 0};
    }
    return {DiaryLine::loveMany, fact.count};
}

std::vector<DiaryFact> facts(const PetTime::Counts& counts, std::string_view day,
                             std::optional<std::string_view> since, const UserCalendar& calendar) {
    // A name without an entry counts as 0, so a day with sparse counts needs no special handling.
    auto n = [&](DayCount name) -> std::int64_t {
        const auto found = counts.find(std::string(rawValue(name)));
        return found == counts.end() ? 0 : found->second;
    };
    std::vector<DiaryFact> result;
    // The count only tells that there was a celebration; which one is worked out again from the
    // day and `since`. If either step gives nothing, the fact is left out.
    if (n(DayCount::celebrated) > 0) {
        if (const auto date = DayKeys::date(day, calendar))
            if (const auto occasion = Occasion::on(*date, since, calendar))
                result.push_back(DiaryFact::celebrated(*occasion));
    }
    if (const auto love = n(DayCount::affection); love > 0) result.push_back(DiaryFact::love(love));
    bool anyActivity = false;
    for (const NeedActivity activity : order) {
        if (const auto done = n(dayCount(activity)); done > 0) {
            result.push_back(DiaryFact::did(activity, done));
            anyActivity = true;
        }
    }
    // The total of needs stands in only when no single activity was told, so the same day is not
    // told both ways.
    if (!anyActivity)
        if (const auto met = n(DayCount::needs); met > 0) result.push_back(DiaryFact::needs(met));
    if (const auto woken = n(DayCount::woken); woken > 0) result.push_back(DiaryFact::woken(woken));
    // The order of the pushes decides what survives: of a celebration, love, fridge, bath and
    // woken, the last two are cut.
    if (result.size() > maxFacts) result.resize(maxFacts);
    return result;
}

std::optional<Page> latest(const PetTime& time, double at, const UserCalendar& calendar) {
    const std::string today = DayKeys::day(at, calendar);
    const std::optional<std::string_view> since =
        time.since ? std::optional<std::string_view>(*time.since) : std::nullopt;
    // Newest first; today and days after it (a clock that moved back) are not told.
    for (auto entry = time.days.rbegin(); entry != time.days.rend(); ++entry) {
        // The keys are compared as text, which relies on day keys sorting in date order.
        if (entry->first >= today) continue;
        auto told = facts(entry->second, entry->first, since, calendar);
        if (!told.empty()) return Page{entry->first, std::move(told)};
    }
    return std::nullopt;
}

} // namespace Diary

std::optional<AwayStory> AwayStory::make(double from, double to, const Needs& before, const Needs& after,
                                         const UserCalendar& calendar) {
    const auto absence = absenceOf(from, to, calendar);
    if (!absence || *absence == Absence::minutes) return std::nullopt;
    const std::int64_t d = DayKeys::daysBetween(from, to, calendar);
    AwayStory story;
    switch (*absence) {
    case Absence::minutes:
    case Absence::hours:
        story.gone = {Gone::Kind::hours, 0};
        break;
    case Absence::overnight:
        story.gone = {Gone::Kind::overnight, 0};
        break;
    case Absence::days:
        story.gone = d < 2 ? Gone{Gone::Kind::oneDay, 0} : Gone{Gone::Kind::days, d};
        break;
    case Absence::weeks:
        // 13 days are still one week; 20 days give 20 / 7 = 2, whole weeks only.
        story.gone = d < 14 ? Gone{Gone::Kind::oneWeek, 0} : Gone{Gone::Kind::weeks, d / 7};
        break;
    case Absence::longer:
        story.gone = {Gone::Kind::longer, 0};
        break;
    }
    double largest = 0;
    for (const Need n : shownNeeds) {
        const double drop = before[n] - after[n];
        // Written as a negation so that a NaN drop is skipped too; a level that rose gives a
        // negative drop and is skipped as well.
        if (!(drop >= felt)) continue;
        // The largest drop wins, and of equal drops the need that empties in fewer hours. The test
        // for an empty `feel` comes first, so it is never dereferenced without a value.
        if (!story.feel || drop > largest ||
            (drop == largest && hoursToEmpty(n) < hoursToEmpty(*story.feel))) {
            story.feel = n;
            largest = drop;
        }
    }
    return story;
}

} // namespace pelorix
