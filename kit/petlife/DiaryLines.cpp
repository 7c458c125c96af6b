/*
 * Finds the text of a sentence key in the table and puts the count into it. A fact passes through
 * its phrase, the table and the filling, and a day's facts are then joined into one line.
 */
#include "petlife/DiaryLines.h"

#include "platform/NumberText.h"

namespace pelorix {

const DiaryLineText& diaryLineText(DiaryLine line) {
    for (const DiaryLineText& text : diaryLineTexts)
        if (text.line == line) return text;
    // A key without a row gets the first row's text instead of failing.
    return diaryLineTexts[0];
}

namespace DiaryWords {

std::string fill(std::string_view text, std::int64_t count) {
    const std::string number = NumberText::integerText(count);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += number;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string sentence(const DiaryFact& fact) {
    const DiaryPhrase phrase = Diary::phrase(fact);
    return fill(diaryLineText(phrase.line).source, phrase.count);
}

std::string did(NeedActivity activity, std::int64_t count) {
    const DiaryPhrase phrase = Diary::phrase(activity, count);
    return fill(diaryLineText(phrase.line).source, phrase.count);
}

std::string line(const std::vector<DiaryFact>& facts) {
    std::string out;
    for (const DiaryFact& fact : facts) {
        if (!out.empty()) out += ' ';
        out += sentence(fact);
    }
    return out;
}

} // namespace DiaryWords

} // namespace pelorix
