/*
 * Holds the table that pairs each diary sentence key with its English text, and declares the
 * functions that turn facts into finished English lines. The key chosen for a fact selects a row,
 * and the row's text is then filled with the phrase's number. Singular texts and the birthday
 * carry no placeholder, so their number is simply not shown.
 */
#pragma once
// The diary's sentences: texts of the application, with their notes for translators. "%n" stands for
// the count, written in decimal digits; a translation may place it anywhere. The application looks
// its translations up by these source texts; DiaryWords gives the untranslated line.
#include "petlife/Diary.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

// One row of the table. The views point at string literals, so rows can be copied and kept freely.
struct DiaryLineText {
    DiaryLine line;
    // Also the key for looking up translations, so a changed wording no longer matches a
    // translation stored under the old one.
    std::string_view source;
    std::string_view note;
};

// One row for each enumerator of DiaryLine, 18 in singular and plural pairs plus the birthday and
// the milestone. Rows are found by their key, not by position, but the first one also serves as
// the fallback. A new key needs a row and a larger size here; without the row its sentence would
// silently become the first text.
inline constexpr std::array<DiaryLineText, 20> diaryLineTexts{{
    {DiaryLine::loveOne, "You were sweet to me once.",
     "The diary: one kind touch (a pet, a scratch, a treat) that day"},
    {DiaryLine::loveMany, "You were sweet to me %n times.",
     "The diary: kind touches (pets, scratches, treats) that day; the number"},
    {DiaryLine::needsOne, "You looked after one of my needs.",
     "The diary, a day recorded before scenes were counted one by one: one need met"},
    {DiaryLine::needsMany, "You looked after my needs %n times.",
     "The diary, a day recorded before scenes were counted one by one: needs met; the number"},
    {DiaryLine::wokenOne, "You woke me at bedtime.",
     "The diary: the person woke the pet once in its bedtime hours"},
    {DiaryLine::wokenMany, "You woke me %n times at bedtime.",
     "The diary: the person woke the pet in its bedtime hours; the number of times"},
    {DiaryLine::fridgeOne, "I had a snack from the fridge.", "The diary: the pet ate from the fridge once"},
    {DiaryLine::fridgeMany, "I raided the fridge %n times.",
     "The diary: the pet ate from the fridge; the number of times"},
    {DiaryLine::bedOne, "I napped in my bed.", "The diary: the pet napped in its bed once"},
    {DiaryLine::bedMany, "I napped in my bed %n times.",
     "The diary: the pet napped in its bed; the number of times"},
    {DiaryLine::benchOne, "I rested on the bench.", "The diary: the pet rested on the bench once"},
    {DiaryLine::benchMany, "I rested on the bench %n times.",
     "The diary: the pet rested on the bench; the number of times"},
    {DiaryLine::tvOne, "I watched some TV.", "The diary: the pet watched TV once"},
    {DiaryLine::tvMany, "I watched TV %n times.", "The diary: the pet watched TV; the number of times"},
    {DiaryLine::bathOne, "I had a bath.", "The diary: the pet had one bath"},
    {DiaryLine::bathMany, "I had %n baths.", "The diary: the pet's baths; the number"},
    {DiaryLine::toiletOne, "I went to the toilet.", "The diary: the pet went to the toilet once"},
    {DiaryLine::toiletMany, "I went to the toilet %n times.",
     "The diary: the pet went to the toilet; the number of times"},
    {DiaryLine::birthday, "We celebrated my birthday.", "The diary: the day was the pet's birthday"},
    {DiaryLine::milestone, "We celebrated day %n together.",
     "The diary: the day was a milestone of days with the person; the number of days"},
}};

// The reference is to a row of the constant table, so it stays valid for the whole run.
const DiaryLineText& diaryLineText(DiaryLine line);

// The untranslated sentences.
namespace DiaryWords {
// Text without the placeholder comes back unchanged, whatever the count.
std::string fill(std::string_view text, std::int64_t count);
std::string sentence(const DiaryFact& fact);
std::string did(NeedActivity activity, std::int64_t count);
// The sentences of the facts joined by single spaces.
std::string line(const std::vector<DiaryFact>& facts);
} // namespace DiaryWords

} // namespace pelorix
