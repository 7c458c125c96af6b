// Every text the app shows has a finished translation in each shipped language.
//
// The texts are found where the code marks them: qsTr()/tr()/translate() calls, read by lupdate
// itself from a copy of the sources, and the English keys the views' plain C++ hands to the
// translation lookup (Text::of("…"), said("…") and the wardrobe's table rows), read here. The
// shipped translations are every app/*/i18n/*_<language>.ts; a text counts as translated when one
// of them holds it under the same context, not marked unfinished, vanished or obsolete, not
// empty, and with the same %1…%9 as the English.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const QStringList languages{QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("ja"), QStringLiteral("tr")};

// A message's identity: its context, its English and, where one English word means two things,
// the disambiguation that tells them apart.
struct Key {
    QString context;
    QString source;
    QString comment = {};
    friend bool operator<(const Key& a, const Key& b) {
        return std::tie(a.context, a.source, a.comment) < std::tie(b.context, b.source, b.comment);
    }
};

struct Shipped {
    QString translation;
    QString type;
    QString file;
};

QString appFolder() {
    return QStringLiteral(PELORIX_SOURCE_DIR "/app");
}

// The messages of one .ts file: (context, source) -> translation and its type.
std::map<Key, Shipped> readTs(const QString& path) {
    std::map<Key, Shipped> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&file);
    QString context, source, comment, translation, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == u"message")
                out[{context, source, comment}] = {translation, type, QFileInfo(path).fileName()};
            continue;
        }
        if (xml.name() == u"name") context = xml.readElementText();
        else if (xml.name() == u"message") source.clear(), comment.clear(), translation.clear(), type.clear();
        else if (xml.name() == u"source") source = xml.readElementText();
        else if (xml.name() == u"comment") comment = xml.readElementText();
        else if (xml.name() == u"translation") {
            type = xml.attributes().value(QStringLiteral("type")).toString();
            translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

QStringList filesUnder(const QString& folder, const QStringList& patterns) {
    QStringList out;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

// The C string literals of "…" "…" (adjacent pieces joined, \uXXXX and \" read as C++ reads them).
QString unquoted(const QString& literals) {
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString text;
    for (auto m = piece.globalMatch(literals); m.hasNext();) text += m.next().captured(1);
    static const QRegularExpression escape(QStringLiteral(R"(\\(u[0-9a-fA-F]{4}|.))"));
    QString out;
    qsizetype at = 0;
    for (auto m = escape.globalMatch(text); m.hasNext();) {
        const auto e = m.next();
        out += text.mid(at, e.capturedStart() - at);
        const QString what = e.captured(1);
        if (what.size() == 5) out += QChar(char16_t(what.mid(1).toUInt(nullptr, 16)));
        else if (what == u"n") out += QLatin1Char('\n');
        else out += what;
        at = e.capturedEnd();
    }
    return out + text.mid(at);
}

// The English keys the plain C++ view logic hands to the lookup under the context "Menu".
std::set<Key> keysInCpp() {
    const QString literals = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const QRegularExpression calls(QStringLiteral(R"re(\b(?:Text::of|Text::count|said|words|phrase)\(\s*)re") + literals);
    // The help cards' rows: helpRow("symbol", "text", "note").
    const QRegularExpression helpRows(QStringLiteral(R"re(\bhelpRow\(\s*"[^"]*",\s*)re") + literals);
    // The wardrobe's rows: {"id", "Name", "WearIcon", "note"}.
    const QRegularExpression rows(QStringLiteral(R"re(\{\s*"\w+",\s*)re") + literals + QStringLiteral(R"re(,\s*"Wear\w*")re"));
    std::set<Key> out;
    for (const QString& path : filesUnder(appFolder(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        for (const auto* pattern : {&calls, &helpRows, &rows})
            for (auto m = pattern->globalMatch(code); m.hasNext();) {
                const QString key = unquoted(m.next().captured(1));
                if (!key.isEmpty()) out.insert({QStringLiteral("Menu"), key});
            }
    }
    return out;
}

// The texts lupdate finds in the views (qsTr) and in C++ (tr, translate), each with its context.
std::set<Key> keysByLupdate(const QTemporaryDir& scratch) {
    const QString ts = scratch.filePath(QStringLiteral("found.ts"));
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                          QStringLiteral("none"), QStringLiteral("-extensions"), QStringLiteral("qml,cpp,h"),
                          QStringLiteral("-recursive"), appFolder(), QStringLiteral("-ts"), ts};
    QProcess lupdate;
    lupdate.start(QStringLiteral(PELORIX_LUPDATE), arguments);
    EXPECT_TRUE(lupdate.waitForFinished(180000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    std::set<Key> out;
    for (const auto& [key, shipped] : readTs(ts)) out.insert(key);
    return out;
}

std::set<QString> placeholders(const QString& text) {
    static const QRegularExpression arg(QStringLiteral("%[1-9]"));
    std::set<QString> out;
    for (auto m = arg.globalMatch(text); m.hasNext();) out.insert(m.next().captured());
    return out;
}

class Translations : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const QString& language : languages)
            for (const QString& path : filesUnder(appFolder(), {QStringLiteral("*_") + language + QStringLiteral(".ts")}))
                for (auto& [key, shipped] : readTs(path)) {
                    catalogs[language].emplace(key, shipped);
                    everyCopy[language][key].push_back(shipped);
                }
    }
    static inline std::map<QString, std::map<Key, Shipped>> catalogs;
    // Every file's own translation of each message: the app loads all the files at once, and which
    // one answers a lookup depends on the order they were loaded in.
    static inline std::map<QString, std::map<Key, std::vector<Shipped>>> everyCopy;
};

// Each language has its files, and every message in them is finished.
TEST_F(Translations, EveryShippedMessageIsFinished) {
    for (const QString& language : languages) {
        const auto& catalog = catalogs[language];
        ASSERT_GT(catalog.size(), 100u) << language.toStdString();
        for (const auto& [key, shipped] : catalog) {
            const std::string where = shipped.file.toStdString() + ": [" + key.context.toStdString() + "] " +
                                      key.source.toStdString();
            EXPECT_TRUE(shipped.type.isEmpty()) << where << " is marked " << shipped.type.toStdString();
            EXPECT_FALSE(shipped.translation.trimmed().isEmpty()) << where << " has no translation";
            EXPECT_EQ(placeholders(shipped.translation), placeholders(key.source))
                << where << " -> " << shipped.translation.toStdString() << ": the %1…%9 differ";
        }
    }
}

// Every text the code marks for translation is in every language.
TEST_F(Translations, EveryMarkedTextIsTranslated) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::set<Key> marked = keysInCpp();
    const std::size_t fromCpp = marked.size();
    const std::set<Key> found = keysByLupdate(scratch);
    marked.insert(found.begin(), found.end());
    // The finders are alive: both see texts.
    ASSERT_GT(fromCpp, 100u);
    ASSERT_GT(found.size(), 100u);
    for (const QString& language : languages) {
        const auto& catalog = catalogs[language];
        for (const Key& key : marked)
            EXPECT_TRUE(catalog.count(key))
                << language.toStdString() << " has no translation of [" << key.context.toStdString() << "] \""
                << key.source.toStdString() << "\"";
    }
}

// Words shown side by side for different things stay different words in every language: hiding
// the pet is not the hide-and-seek game, and ending playing together is not quitting a game.
TEST_F(Translations, DifferentThingsSideBySideHaveDifferentWords) {
    const std::pair<Key, Key> pairs[] = {
        {{QStringLiteral("Menu"), QStringLiteral("Hide")}, {QStringLiteral("Menu"), QStringLiteral("Hide and Seek")}},
        {{QStringLiteral("TogetherPlay"), QStringLiteral("End")}, {QStringLiteral("GamesPlay"), QStringLiteral("Quit")}},
        {{QStringLiteral("Menu"), QStringLiteral("Take Off")}, {QStringLiteral("Menu"), QStringLiteral("Take All Off")}},
        {{QStringLiteral("Menu"), QStringLiteral("Touch")}, {QStringLiteral("Menu"), QStringLiteral("Carry")}},
    };
    for (const QString& language : languages) {
        const auto& catalog = catalogs[language];
        for (const auto& [a, b] : pairs) {
            ASSERT_TRUE(catalog.count(a) && catalog.count(b)) << language.toStdString() << ": " << a.source.toStdString();
            EXPECT_NE(catalog.at(a).translation, catalog.at(b).translation)
                << language.toStdString() << ": \"" << a.source.toStdString() << "\" and \"" << b.source.toStdString()
                << "\" are both " << catalog.at(a).translation.toStdString();
        }
    }
}

// A message that two files both hold reads the same in both, so no window shows a word that another
// window translates differently (one English word for two things has a disambiguation instead).
TEST_F(Translations, AMessageInTwoFilesReadsTheSameInBoth) {
    for (const QString& language : languages)
        for (const auto& [key, copies] : everyCopy[language])
            for (const Shipped& copy : copies)
                EXPECT_EQ(copy.translation.toStdString(), copies.front().translation.toStdString())
                    << language.toStdString() << ": [" << key.context.toStdString() << "] \"" << key.source.toStdString()
                    << "\" is " << copies.front().translation.toStdString() << " in " << copies.front().file.toStdString()
                    << " but " << copy.translation.toStdString() << " in " << copy.file.toStdString();
}

// The Home window's and the menu's rows (context "Menu") and the Settings window's rows say the same
// thing in the same words: a user sees both side by side.
TEST_F(Translations, HomeAndSettingsWordTheSameRowAlike) {
    for (const QString& language : languages) {
        const auto& catalog = catalogs[language];
        for (const auto& [key, shipped] : catalog) {
            if (key.context != u"Settings") continue;
            const auto menu = catalog.find({QStringLiteral("Menu"), key.source, key.comment});
            if (menu == catalog.end()) continue;
            EXPECT_EQ(shipped.translation.toStdString(), menu->second.translation.toStdString())
                << language.toStdString() << ": \"" << key.source.toStdString() << "\" reads differently in Settings and Home";
        }
    }
}

// Each language names the same thing with one word wherever it appears: the German texts call the
// pet "Haustier" ("Tier" alone only where the English says animal) and the screen "Desktop".
TEST_F(Translations, OneThingHasOneWordInALanguage) {
    struct Term {
        const char* language;
        QRegularExpression avoided;
        const char* instead;
        QRegularExpression unlessTheEnglishSays;
    };
    const Term terms[] = {
        {"de", QRegularExpression(QStringLiteral(R"(\bTier(e|s|en)?\b)")), "Haustier",
         QRegularExpression(QStringLiteral(R"(\banimal)"), QRegularExpression::CaseInsensitiveOption)},
        {"de", QRegularExpression(QStringLiteral(R"(\bSchreibtisch)")), "Desktop", QRegularExpression(QStringLiteral("(?!)"))},
        {"de", QRegularExpression(QStringLiteral(R"(\bRelay\b)")), "Relais", QRegularExpression(QStringLiteral("(?!)"))},
    };
    for (const Term& term : terms)
        for (const auto& [key, shipped] : catalogs[QString::fromLatin1(term.language)]) {
            if (!shipped.translation.contains(term.avoided) || key.source.contains(term.unlessTheEnglishSays)) continue;
            ADD_FAILURE() << term.language << ": [" << key.context.toStdString() << "] \"" << key.source.toStdString()
                          << "\" -> " << shipped.translation.toStdString() << ": say " << term.instead;
        }
}

// The finder reads what C++ writes: joined pieces, escapes, the table rows.
TEST(TranslationFinder, ReadsLiteralsAsTheCompilerDoes) {
    EXPECT_EQ(unquoted(QStringLiteral(R"("Send a Gift\u2026")")), QString::fromUtf8("Send a Gift…"));
    EXPECT_EQ(unquoted(QStringLiteral("\"Two \"\n   \"pieces\"")), QStringLiteral("Two pieces"));
    EXPECT_EQ(unquoted(QStringLiteral(R"("a \"quoted\" word")")), QStringLiteral("a \"quoted\" word"));
}

} // namespace
