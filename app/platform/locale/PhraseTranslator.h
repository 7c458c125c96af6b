#pragma once
// The windows' translations, with Japanese held together where Japanese breaks no line. Qt's line
// layout lets a line end between any two kana or kanji, so a short label wraps as "投げよ" over "う"
// and a katakana word splits in two; Japanese breaks between phrases instead. A Japanese text gets a
// word joiner (U+2060, zero-width) wherever a phrase goes on: inside a run of one script, and before
// the hiragana that ends a phrase (okurigana and particles). A line may still end where a phrase
// begins: where kanji or katakana follow another script (though not after a single kana between
// kanji, which is inside a word), after punctuation, and at spaces.
#include <QString>
#include <QTranslator>

namespace pelorix {

namespace Phrases {

enum class Script { other, hiragana, katakana, han };

inline Script scriptOf(char16_t c) {
    if (c >= 0x3041 && c <= 0x309F) return Script::hiragana;
    if (c >= 0x30A0 && c <= 0x30FF) return Script::katakana;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005) return Script::han;
    return Script::other;
}

// Whether a Japanese line may end between the two characters.
inline bool phraseBreak(char16_t before, char16_t after) {
    const Script a = scriptOf(before), b = scriptOf(after);
    if (a == Script::other || b == Script::other) return true;
    // The long-vowel mark and the iteration mark belong to what they follow.
    if (after == 0x30FC || after == 0x3005) return false;
    return a != b && (b == Script::han || b == Script::katakana);
}

// Whether a Japanese line may end before the character at `at`. A single kana between two kanji
// belongs to one word ("引っ越す", "読み取る"), so no line ends after it.
inline bool phraseBreakAt(const QString& text, qsizetype at) {
    const char16_t before = text.at(at - 1).unicode(), after = text.at(at).unicode();
    if (!phraseBreak(before, after)) return false;
    if (scriptOf(before) == Script::hiragana && scriptOf(after) == Script::han && at >= 2 &&
        scriptOf(text.at(at - 2).unicode()) == Script::han)
        return false;
    return true;
}

} // namespace Phrases

// The text with a word joiner wherever a Japanese line must not end.
inline QString heldPhrases(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && Phrases::scriptOf(text.at(i).unicode()) != Phrases::Script::other &&
            Phrases::scriptOf(text.at(i - 1).unicode()) != Phrases::Script::other && !Phrases::phraseBreakAt(text, i))
            out += QChar(0x2060);
        out += text.at(i);
    }
    return out;
}

class PhraseTranslator : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override {
        const QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() || !language().startsWith(QLatin1String("ja"))) return text;
        return heldPhrases(text);
    }
};

} // namespace pelorix
