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
#include <QFile>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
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

// The pet's own sentences (coming back, birthdays, days together, what the friend did), as the
// language's catalogue words them, with numbers and a friend's name put in; the joiners that hold
// Japanese phrases together in the windows stay out of the bubbles.
std::vector<std::string> ownSentences(const std::string& language) {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> sentences{
        {"%1 days without you! Welcome back.", {"3"}},
        {"%1 weeks without you! I'm so glad you're back.", {"2"}},
        {"You were gone a while. Welcome back!", {}},
        {"You were away all night. Welcome back!", {}},
        {"A whole day without you! Welcome back.", {}},
        {"You were away a whole week!", {}},
        {"It's been so long! You're back at last.", {}},
        {"I really need the toilet.", {}},
        {"I got a bit dusty.", {}},
        {"It's my birthday! One year with you today.", {}},
        {"It's my birthday! %1 years with you today.", {"2"}},
        {"Day %1 together! Thank you for having me.", {"100"}},
        {"%1 gave me a treat", {"Mochi"}},
        {"%1 tickled me", {"Mochi"}},
        {"Busy!", {}},
    };
    std::map<QString, QString> words;
    if (language != "en") {
        QFile file(QString::fromStdString((std::filesystem::path(PELORIX_SOURCE_DIR) / "app" / "home" / "i18n" /
                                           ("pelorix_" + language + ".ts")).string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        QXmlStreamReader xml(&file);
        // The pet's words are the menu's.
        QString context, source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"name") context = xml.readElementText();
            if (xml.name() == u"source") source = xml.readElementText();
            if (xml.name() == u"translation" && context == u"Menu") words[source] = xml.readElementText();
        }
    }
    std::vector<std::string> out;
    for (const auto& [english, values] : sentences) {
        QString text = language == "en" ? QString::fromLatin1(english) : words[QString::fromLatin1(english)];
        EXPECT_FALSE(text.isEmpty()) << language << ": " << english;
        for (std::size_t i = 0; i < values.size(); ++i)
            text.replace(QStringLiteral("%") + QString::number(i + 1), QString::fromLatin1(values[i]));
        out.push_back(text.remove(QChar(0x2060)).toStdString());
    }
    // A coming back with a need that grew meanwhile: the two said as one.
    const QString both = language == "en" ? QStringLiteral("%1 %2") : words[QStringLiteral("%1 %2")];
    out.push_back(QString(both).replace(QStringLiteral("%1"), QString::fromStdString(out[1]))
                      .replace(QStringLiteral("%2"), QString::fromStdString(out[7]))
                      .toStdString());
    return out;
}

// Whether a line may begin at the UTF-16 position: where the text's line breaking rules allow a
// break, and in Japanese only where a phrase begins, never between a number and its counter.
bool mayBreakAt(const QString& text, qsizetype at) {
    // A number and its counter are one word.
    if (text.at(at - 1).isDigit() && Phrases::scriptOf(text.at(at).unicode()) != Phrases::Script::other) return false;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.setPosition(at);
    if (!lines.isAtBoundary() || !(lines.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) return false;
    return Phrases::scriptOf(text.at(at - 1).unicode()) == Phrases::Script::other ||
           Phrases::scriptOf(text.at(at).unicode()) == Phrases::Script::other || Phrases::phraseBreakAt(text, at);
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
    if (closing(text.at(at)) || Phrases::scriptOf(text.at(at - 1).unicode()) == Phrases::Script::other) return false;
    // The phrase: from where a line may begin to where one may begin again, the marks that close a
    // kana and those that draw it out going with it.
    const auto phraseGoesOn = [&](qsizetype i) {
        return !mayBreakAt(text, i) || closing(text.at(i)) || text.at(i - 1) == u'〜' || text.at(i - 1) == u'ー';
    };
    qsizetype from = at, to = at;
    while (from > 0 && phraseGoesOn(from)) --from;
    while (to < text.size() && (to == at || phraseGoesOn(to))) ++to;
    if (canvas.width(text.mid(from, to - from).toStdString(), Brain::NativeBubble::font(false)) <= room) return false;
    int taken = 0;
    for (qsizetype i = at; i < to; ++i) taken += closing(text.at(i)) ? 0 : 1;
    return taken >= 2;
}

// What is wrong with one text's bubble, laid out and drawn as the effects layer does it, if anything.
std::string fault(draw::Canvas& canvas, const std::string& text, const Place& at) {
    Brain::NativeBubble bubble;
    const double w = windowWidth(at);
    const auto spot = bubble.layout(said(text, at), w, 2, canvas);
    if (!spot || !bubble.look) return "is not placed";
    if (spot->left < 0 || spot->left + bubble.box.width > w + 0.5) return "leaves the window";
    const double inner = bubble.box.width - 2 * Brain::NativeBubble::padX;
    const Brain::NativeBubble::Wrapped wrapped = Brain::NativeBubble::wrap(canvas, text, false, Brain::NativeBubble::drawnWrap(*bubble.look, bubble.box));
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
    std::vector<std::string> lines = spoken(language);
    ASSERT_GT(lines.size(), 100u);
    for (std::string& own : ownSentences(language)) lines.push_back(std::move(own));
    for (const std::string& text : lines)
        for (const Place& at : places)
            if (const std::string found = fault(canvas, text, at); !found.empty())
                ADD_FAILURE() << language << ", " << placeName(at) << ": \"" << text << "\" " << found;
}

// The sheet of a language's typical bubbles, to be looked at: its shortest line, its longest ones
// (the pet's own sentences among them) and (in Turkish) lines with the dotted and the dotless i, one row each, as each pet size's window
// draws them above the head and beside it.
TEST_P(BubbleLines, SheetOfTheLanguagesBubbles) {
    const std::string language = GetParam();
    paint::QtCanvas canvas;
    std::vector<std::string> lines = spoken(language);
    for (std::string& own : ownSentences(language)) lines.push_back(std::move(own));
    const auto length = [](const std::string& a) { return QString::fromStdString(a).size(); };
    std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return length(a) > length(b); });
    std::vector<std::string> shown(lines.begin(), lines.begin() + 6);
    shown.push_back(lines.back());
    for (const std::string& line : lines)
        if (shown.size() < 9 && (line.find("\u0130") != std::string::npos || line.find("\u0131") != std::string::npos) &&
            std::find(shown.begin(), shown.end(), line) == shown.end())
            shown.push_back(line);
    constexpr int cell = 2 * 390, row = 2 * 130;
    QImage sheet(cell * int(std::size(places)), row * int(shown.size()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(80, 110, 150));
    QPainter p(&sheet);
    for (std::size_t r = 0; r < shown.size(); ++r)
        for (std::size_t c = 0; c < std::size(places); ++c) {
            Brain::NativeBubble bubble;
            const auto spot = bubble.layout(said(shown[r], places[c]), windowWidth(places[c]), 2, canvas);
            ASSERT_TRUE(spot && bubble.picture);
            const draw::Image& picture = *bubble.picture;
            const QImage image(picture.pixels.data(), picture.width, picture.height, QImage::Format_RGBA8888_Premultiplied);
            // The window's outline, and the bubble where it stands in it.
            const int x = int(c) * cell, y = int(r) * row;
            p.setPen(QColor(255, 255, 255, 90));
            p.drawRect(x + 4, y + 4, int(2 * windowWidth(places[c])), row - 8);
            p.drawImage(x + 4 + int(2 * (spot->left - Brain::NativeBubble::margin)), y + 8, image);
        }
    p.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString((pictures() / ("bubbles-" + language + ".png")).string())));
}

INSTANTIATE_TEST_SUITE_P(Languages, BubbleLines, ::testing::Values("en", "de", "es", "ja", "tr"));

} // namespace
} // namespace pelorix::testing
