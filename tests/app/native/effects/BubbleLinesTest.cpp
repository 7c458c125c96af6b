// Every line the pet says, in each language it speaks, laid out by its speech bubble as the effects
// layer lays it out, above the head and beside it, for a pet of each size: the bubble stays in the
// window, no line runs out of the box, none is cut, none breaks inside a word, and Japanese breaks
// between phrases only.
// Each language's bubbles are also drawn onto one sheet, to be looked at.
#include "../StageSupport.h"
#include "core/Placement.h"
#include "effects/NativeBubble.h"
#include "platform/locale/PhraseTranslator.h"
#include "platform/paint/QtCanvas.h"

#include "Gui.h"

#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace pelorix::testing {
namespace {

std::vector<std::string> spoken(const std::string& language) {
    std::ifstream in(shippedStage() / "data" / "speech.json");
    const nlohmann::json speech = nlohmann::json::parse(in);
    std::vector<std::string> lines;
    for (const auto& [moment, says] : speech.at("moments").items())
        for (const auto& line : says.value(language, nlohmann::json::array())) lines.push_back(line.get<std::string>());
    return lines;
}

// Whether a line may begin at the UTF-16 position: where the text's line breaking rules allow a
// break, and in Japanese only where a phrase begins.
bool mayBreakAt(const QString& text, qsizetype at) {
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.setPosition(at);
    if (!lines.isAtBoundary() || !(lines.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) return false;
    return phrases::scriptOf(text.at(at - 1).unicode()) == phrases::Script::other ||
           phrases::scriptOf(text.at(at).unicode()) == phrases::Script::other || phrases::phraseBreakAt(text, at);
}

// Where the pet speaks from in its window, as its speech records it: the pet of each size in the
// window its size is given, speaking with room above its head, or with none (its head at the top
// of the screen) so the bubble goes beside it, kept off the head by the share its speech keeps.
struct Place {
    double height;
    bool above;
};
constexpr Place places[] = {{98, true}, {140, true}, {224, true}, {98, false}, {140, false}, {224, false}};
constexpr double besideShare = 0.18;

double windowWidth(const Place& at) { return Brain::Placement::windowSize(at.height, 1).w; }

FrameDescription::Bubble said(const std::string& text, const Place& at) {
    const double w = windowWidth(at);
    return {text, false, false, w / 2, at.above ? 200.0 : 20.0, 0, besideShare * at.height, 0};
}

std::string placeName(const Place& at) {
    return std::to_string(int(at.height)) + " points high, " + (at.above ? "above" : "beside");
}

// What no Japanese line begins with.
bool closing(QChar c) {
    return QStringView(u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮーー〜、。！？…）」").contains(c);
}

// Where a Japanese phrase wider than its line must break after all: a line may begin inside it where
// no closing mark begins the line and at least two of the phrase's characters come with it.
bool mayBreakInsideAPhrase(draw::Canvas& canvas, const QString& text, qsizetype at, double room) {
    if (closing(text.at(at)) || phrases::scriptOf(text.at(at - 1).unicode()) == phrases::Script::other) return false;
    // The phrase: from where a line may begin to where one may begin again, the marks that close a
    // kana and those that draw it out going with it.
    const auto phraseGoesOn = [&](qsizetype i) {
        return !mayBreakAt(text, i) || closing(text.at(i)) || text.at(i - 1) == u'〜' || text.at(i - 1) == u'ー';
    };
    qsizetype from = at, to = at;
    while (from > 0 && phraseGoesOn(from)) --from;
    while (to < text.size() && (to == at || phraseGoesOn(to))) ++to;
    if (canvas.width(text.mid(from, to - from).toStdString(), NativeBubble::font(false)) <= room) return false;
    int taken = 0;
    for (qsizetype i = at; i < to; ++i) taken += closing(text.at(i)) ? 0 : 1;
    return taken >= 2;
}

// What is wrong with one text's bubble, laid out and drawn as the effects layer does it, if anything.
std::string fault(draw::Canvas& canvas, const std::string& text, const Place& at) {
    NativeBubble bubble;
    const double w = windowWidth(at);
    const auto spot = bubble.layout(said(text, at), w, 2, canvas);
    if (!spot || !bubble.look) return "is not placed";
    if (spot->left < 0 || spot->left + bubble.box.width > w + 0.5) return "leaves the window";
    const double inner = bubble.box.width - 2 * NativeBubble::padX;
    const NativeBubble::Wrapped wrapped = NativeBubble::wrap(canvas, text, false, NativeBubble::drawnWrap(*bubble.look, bubble.box));
    if (wrapped.cut) return "is cut";
    const QString whole = QString::fromStdString(text);
    for (const draw::TextLine& line : wrapped.lines) {
        const std::string shown = text.substr(line.start, line.length);
        if (line.width > inner + 0.5) return "runs out of the box: \"" + shown + "\"";
        const qsizetype start = QString::fromStdString(text.substr(0, line.start)).size();
        if (start > 0 && !mayBreakAt(whole, start) && !mayBreakInsideAPhrase(canvas, whole, start, inner + 0.5))
            return "breaks inside a word: \"" + text.substr(0, line.start) + "|" + text.substr(line.start) + "\"";
    }
    return {};
}

class BubbleLines : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { gui(); }
};

TEST_P(BubbleLines, EveryLineFitsItsBubbleAndBreaksBetweenWords) {
    const std::string language = GetParam();
    paint::QtCanvas canvas;
    const std::vector<std::string> lines = spoken(language);
    ASSERT_GT(lines.size(), 100u);
    for (const std::string& text : lines)
        for (const Place& at : places)
            if (const std::string found = fault(canvas, text, at); !found.empty())
                ADD_FAILURE() << language << ", " << placeName(at) << ": \"" << text << "\" " << found;
}

// The sheet of a language's typical bubbles, to be looked at: its shortest line, its longest ones
// and (in Turkish) lines with the dotted and the dotless i, one row each, as each pet size's window
// draws them above the head and beside it.
TEST_P(BubbleLines, SheetOfTheLanguagesBubbles) {
    const std::string language = GetParam();
    paint::QtCanvas canvas;
    std::vector<std::string> lines = spoken(language);
    const auto length = [](const std::string& a) { return QString::fromStdString(a).size(); };
    std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return length(a) > length(b); });
    std::vector<std::string> shown(lines.begin(), lines.begin() + 6);
    shown.push_back(lines.back());
    for (const std::string& line : lines)
        if (shown.size() < 9 && (line.find("\u0130") != std::string::npos || line.find("\u0131") != std::string::npos) &&
            std::find(shown.begin(), shown.end(), line) == shown.end())
            shown.push_back(line);
    constexpr int cell = 2 * 320, row = 2 * 110;
    QImage sheet(cell * int(std::size(places)), row * int(shown.size()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(80, 110, 150));
    QPainter p(&sheet);
    for (std::size_t r = 0; r < shown.size(); ++r)
        for (std::size_t c = 0; c < std::size(places); ++c) {
            NativeBubble bubble;
            const auto spot = bubble.layout(said(shown[r], places[c]), windowWidth(places[c]), 2, canvas);
            ASSERT_TRUE(spot && bubble.picture);
            const draw::Image& picture = *bubble.picture;
            const QImage image(picture.pixels.data(), picture.width, picture.height, QImage::Format_RGBA8888_Premultiplied);
            // The window's outline, and the bubble where it stands in it.
            const int x = int(c) * cell, y = int(r) * row;
            p.setPen(QColor(255, 255, 255, 90));
            p.drawRect(x + 4, y + 4, int(2 * windowWidth(places[c])), row - 8);
            p.drawImage(x + 4 + int(2 * (spot->left - NativeBubble::margin)), y + 8, image);
        }
    p.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString((pictures() / ("bubbles-" + language + ".png")).string())));
}

INSTANTIATE_TEST_SUITE_P(Languages, BubbleLines, ::testing::Values("en", "de", "es", "ja", "tr"));

} // namespace
} // namespace pelorix::testing
