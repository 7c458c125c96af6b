// Every window of the composed program, in every language it ships, read as a user reads it: no text
// is cut off or elided, none is shrunk to fit its room, and none breaks inside a word. With
// PELORIX_SHOT_DIR set it leaves a picture of each window in each language there.
#include "Composed.h"

#include "home/HomeView.h"
#include "home/MenuPopup.h"
#include "platform/locale/PhraseTranslator.h"

#include <QFontMetricsF>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelorix {
namespace {

using test::Composed;
using test::pump;

// A text laid out as the item lays it out: where each line starts, and the widest line.
struct Laid {
    std::vector<int> starts;
    qreal widest = 0;
};

Laid laidOut(const QString& text, const QFont& font, qreal width, QTextOption::WrapMode wrap) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    Laid out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.starts.push_back(line.textStart());
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return out;
}

// Whether a line may begin at the position: after a space or a hyphen, or where the line breaking
// rules of the text allow a break. A word joiner forbids one.
bool mayBreakAt(const QString& text, int at) {
    if (at <= 0 || at >= text.size() || text.at(at - 1) == u'\n') return true;
    if (text.at(at - 1) == u'\u2060' || text.at(at) == u'\u2060') return false;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.setPosition(at);
    return lines.isAtBoundary() && (lines.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity);
}

// The faults of one text item, if any: cut, shrunk, broken inside a word.
std::string fault(QQuickItem* item) {
    const QString text = item->property("text").toString();
    if (text.trimmed().isEmpty() || item->width() <= 0) return {};
    if (item->property("truncated").toBool()) return "is cut";
    const QFont font = item->property("font").value<QFont>();
    // Kana and Han have no italic faces: what a slant gives them is a machine's skew.
    static const QRegularExpression noItalics(QStringLiteral("[\u3040-\u30ff\u3400-\u9fff]"));
    if (font.italic() && text.contains(noItalics)) return "is set in a made-up slant";
    const int wrap = item->property("wrapMode").toInt();
    const bool rich = text.contains(u'<');
    // Qt Quick's Text: FixedSize is 0; the other modes shrink the text to its room.
    if (item->property("fontSizeMode").toInt() != 0 && !rich) {
        if (wrap == QTextOption::NoWrap) {
            if (QFontMetricsF(font).horizontalAdvance(text) > item->width() + 0.5) return "is shrunk to fit";
        } else {
            const Laid laid = laidOut(text, font, item->width(), QTextOption::WrapMode(wrap));
            if (laid.widest > item->width() + 0.5 ||
                QFontMetricsF(font).lineSpacing() * double(laid.starts.size()) > item->height() + 0.5)
                return "is shrunk to fit";
        }
    }
    if (wrap == QTextOption::NoWrap || rich) return {};
    const QString shown = font.capitalization() == QFont::AllUppercase ? text.toUpper() : text;
    const Laid laid = laidOut(shown, font, item->width(), QTextOption::WrapMode(wrap));
    if (laid.widest > item->width() + 0.5) return "runs over its room";
    if (item->property("lineCount").toInt() < 2) return {};
    for (const int start : laid.starts) {
        const std::string where = "\"" + shown.left(start).toStdString() + "|" + shown.mid(start).toStdString() + "\"";
        if (!mayBreakAt(shown, start)) return "breaks inside a word: " + where;
        if (start > 0 && shown.left(start).trimmed().endsWith(QChar(0x00B7))) return "ends a line on a separator: " + where;
    }
    return {};
}

void faultsIn(QQuickItem* item, const std::string& window, std::vector<std::string>& out) {
    if (!item || !item->isVisible() || item->opacity() <= 0) return;
    if (item->inherits("QQuickText")) {
        if (const std::string found = fault(item); !found.empty())
            out.push_back(window + ": \"" + item->property("text").toString().toStdString() + "\" " + found);
    }
    for (QQuickItem* child : item->childItems()) faultsIn(child, window, out);
}

QQuickItem* named(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = named(child, name)) return found;
    return nullptr;
}

void buttonsIn(QQuickItem* item, std::vector<QQuickItem*>& out) {
    if (!item || !item->isVisible()) return;
    if (item->objectName().startsWith(QLatin1String("wear-")) || item->objectName().startsWith(QLatin1String("tile-")))
        out.push_back(item);
    for (QQuickItem* child : item->childItems()) buttonsIn(child, out);
}

// The wardrobe's cards and its packs' tiles as a user reads a row of them: the badges on one line,
// every card of a row as tall as the others with its button in line, and no empty line left under a
// name.
void cardFaultsIn(QQuickItem* root, const std::string& window, std::vector<std::string>& out) {
    std::vector<QQuickItem*> buttons;
    buttonsIn(root, buttons);
    struct Card {
        std::string id;
        QRectF card, button;
    };
    std::vector<Card> cards;
    for (QQuickItem* button : buttons) {
        const QString id = button->objectName().section(u'-', 1);
        QQuickItem* card = button->parentItem() ? button->parentItem()->parentItem() : nullptr;
        if (!card) continue;
        const std::string where = window + ": the card of " + id.toStdString();
        cards.push_back({id.toStdString(), card->mapRectToScene(QRectF(0, 0, card->width(), card->height())),
                         button->mapRectToScene(QRectF(0, 0, button->width(), button->height()))});
        if (QQuickItem* badges = named(card, QStringLiteral("badges-") + id)) {
            for (QQuickItem* badge : badges->childItems())
                if (badge->isVisible() && badge->y() > 0.5) out.push_back(where + " wraps its badges");
        }
        if (QQuickItem* name = named(card, QStringLiteral("name-") + id)) {
            // Where the name's last line ends, as its alignment sets it in its room.
            const qreal lines = name->property("contentHeight").toReal();
            const int align = name->property("verticalAlignment").toInt();
            const qreal bottom = (align & Qt::AlignBottom) ? name->height()
                                 : (align & Qt::AlignVCenter) ? (name->height() + lines) / 2
                                                              : lines;
            const qreal under = cards.back().button.top() - name->mapToScene(QPointF(0, bottom)).y();
            if (under > 10.5) out.push_back(where + " leaves " + std::to_string(int(under)) + " px under its name");
        }
    }
    for (const Card& a : cards)
        for (const Card& b : cards)
            if (&a < &b && std::abs(a.card.top() - b.card.top()) < 0.5 &&
                (std::abs(a.card.height() - b.card.height()) > 0.5 || std::abs(a.button.top() - b.button.top()) > 0.5))
                out.push_back(window + ": the cards of " + a.id + " and " + b.id +
                              " share a row but not their height and their buttons' line");
}

class EveryWindowFits : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { test::makeComposedApplication(); }
};

TEST_P(EveryWindowFits, NoTextIsCutShrunkOrBrokenInsideAWord) {
    const QString language = QString::fromLatin1(GetParam());
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    // The program's own translator for the windows' words (Settings loads its own).
    PhraseTranslator words;
    if (language != u"en") {
        ASSERT_TRUE(words.load(QStringLiteral(":/i18n/pelorix_") + language));
        QCoreApplication::installTranslator(&words);
    }
    std::vector<std::string> faults;
    {
        Composed c;
        const auto look = [&](QQuickView* view, const QString& name) {
            ASSERT_NE(view, nullptr) << name.toStdString();
            ASSERT_TRUE(view->errors().isEmpty()) << name.toStdString() << ": " << view->errors().front().toString().toStdString();
            ASSERT_NE(view->rootObject(), nullptr) << name.toStdString();
            view->show();
            // The wardrobe's pictures show every card, the window as wide as it opens.
            if (!qEnvironmentVariableIsEmpty("PELORIX_SHOT_DIR") && name.contains(QLatin1String("wardrobe")))
                view->resize(view->width(), 1500);
            // The texts are laid out once the frame is polished; a picture waits for the pages to
            // slide and fade in.
            pump(qEnvironmentVariableIsEmpty("PELORIX_SHOT_DIR") ? 120 : 700);
            faultsIn(view->contentItem(), name.toStdString(), faults);
            cardFaultsIn(view->contentItem(), name.toStdString(), faults);
            test::save(*view, QStringLiteral("fit-%1-%2.png").arg(language, name));
        };
        look(&c.homeWindow(), QStringLiteral("home"));
        for (const SettingsTab tab : {SettingsTab::pet, SettingsTab::time, SettingsTab::characters, SettingsTab::wardrobe,
                                      SettingsTab::profile, SettingsTab::together, SettingsTab::about, SettingsTab::history,
                                      SettingsTab::help})
            look(&c.settingsWindow(tab), QStringLiteral("settings-") + QString::fromLatin1(rawValue(tab)));
        c.settings->openFeedback();
        look(c.settings->feedback(), QStringLiteral("feedback"));
        c.windows->openCollection(*c.model, 0);
        look(c.windows->collection(), QStringLiteral("collection"));
        c.windows->openWardrobe(*c.model);
        QObject* wardrobe = c.windows->wardrobe()->rootContext()->contextProperty(QStringLiteral("panel")).value<QObject*>();
        ASSERT_NE(wardrobe, nullptr);
        // A worn piece's card carries a badge beside its slot's.
        QMetaObject::invokeMethod(wardrobe, "wear", Q_ARG(QString, QStringLiteral("glasses")));
        look(c.windows->wardrobe(), QStringLiteral("wardrobe"));
        c.windows->openCollection(*c.model, 1);
        look(c.windows->collection(), QStringLiteral("collection-wardrobe"));
        // The wardrobe's packs, each a card of its items.
        QMetaObject::invokeMethod(wardrobe, "filter", Q_ARG(QString, QStringLiteral("packs")));
        look(c.windows->wardrobe(), QStringLiteral("wardrobe-packs"));
        c.windows->setWelcomeMaker([](AppModel& owner, WelcomePage* page) {
            return makeWelcomeWindow(owner, page, false, Windows::iconImages());
        });
        c.windows->showWelcome(*c.model);
        look(c.windows->welcome(), QStringLiteral("welcome"));
        c.windows->confirmDelete(*c.model);
        look(c.windows->confirm(), QStringLiteral("delete"));
        c.windows->openPairing(*c.model);
        look(c.windows->pairing(), QStringLiteral("pairing"));
        MenuPopup menu(*c.model, MenuPanel::Actions{});
        menu.toggle(QRect(900, 0, 24, 24));
        pump(300);
        look(menu.view(), QStringLiteral("menu"));
        c.windows->showSplash([] {}, true, 30);
        look(c.windows->splash(), QStringLiteral("splash"));
    }
    QCoreApplication::removeTranslator(&words);
    QLocale::setDefault(before);
    for (const std::string& found : faults) ADD_FAILURE() << GetParam() << ": " << found;
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindowFits, ::testing::Values("en", "de", "es", "ja", "tr"));

} // namespace
} // namespace pelorix
