// Japanese lines end between phrases: a label's last kana stays with its word, a katakana word is
// never split, and a new phrase may begin a line.
#include "platform/locale/PhraseTranslator.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <vector>

namespace pelorix {
namespace {

// Where a line may end inside the text (after which of its characters, counted without the
// joiners), as Qt's line breaking finds it.
std::vector<qsizetype> breaks(const QString& held) {
    std::vector<qsizetype> out;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, held);
    qsizetype joiners = 0;
    for (qsizetype at = 1; at < held.size(); ++at) {
        if (held.at(at - 1) == u'\u2060') ++joiners;
        lines.setPosition(at);
        if (held.at(at) != u'\u2060' && lines.isAtBoundary() && (lines.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            out.push_back(at - joiners);
    }
    return out;
}

TEST(JapanesePhrases, LinesEndBetweenPhrasesOnly) {
    const struct {
        const char* text;
        std::vector<qsizetype> breaks;
    } cases[] = {
        {"投げよう", {}},
        {"まねしよう", {}},
        {"ボールパス", {}},
        {"ボールを投げよう", {4}},
        {"ペットは眠っています。", {4}},
        {"カードをクリックして向かわせる", {4, 10}},
        {"スーパー", {}},
        // One kana between kanji is inside a word.
        {"引っ越してきました", {}},
        {"ファイルを読み取る", {5}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString held = heldPhrases(text);
        EXPECT_EQ(QString(held).remove(QChar(0x2060)), text) << c.text;
        EXPECT_EQ(breaks(held), c.breaks) << c.text;
    }
    // Other languages' texts are left as they are.
    EXPECT_EQ(heldPhrases(QStringLiteral("Weihnachtsmütze")), QStringLiteral("Weihnachtsmütze"));
}

} // namespace
} // namespace pelorix
