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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    // A word of two meanings: Text::sense("text", "what it means here").
    const QRegularExpression senses(QStringLiteral(R"re(\bText::sense\(\s*)re") + literals + QStringLiteral(R"re(,\s*)re") + literals);
    std::set<Key> out;
    for (const QString& path : filesUnder(appFolder(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = senses.globalMatch(code); m.hasNext();) {
            const auto found = m.next();
            out.insert({QStringLiteral("Menu"), unquoted(found.captured(1)), unquoted(found.captured(2))});
        }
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

// A text a user reads in one language beside the English it stands for, and where it comes from.
struct Shown {
    QString where;
    QString english;
    QString text;
};

QJsonDocument readJson(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonParseError problem{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &problem);
    EXPECT_EQ(problem.error, QJsonParseError::NoError) << path.toStdString();
    return document;
}

// Every text a user of the language reads: the catalogues, the release notes the Settings window
// shows, and the pet's own lines in the speech file. The notes and the lines pair with their English
// by position.
std::vector<Shown> everyShownText(const QString& language, const std::map<Key, Shipped>& catalog) {
    std::vector<Shown> out;
    for (const auto& [key, shipped] : catalog)
        out.push_back({shipped.file + QStringLiteral(": [") + key.context + QStringLiteral("] ") + key.source, key.source, shipped.translation});
    const QJsonArray versions = readJson(appFolder() + QStringLiteral("/settings/VersionHistory.json")).object()[QStringLiteral("versions")].toArray();
    for (const QJsonValue& version : versions) {
        const QJsonObject notes = version[QStringLiteral("notes")].toObject();
        const QJsonObject english = notes[QStringLiteral("en")].toObject(), own = notes[language].toObject();
        const QString where = QStringLiteral("VersionHistory.json ") + version[QStringLiteral("version")].toString();
        out.push_back({where, english[QStringLiteral("summary")].toString(), own[QStringLiteral("summary")].toString()});
        const QJsonArray items = own[QStringLiteral("items")].toArray(), englishItems = english[QStringLiteral("items")].toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            out.push_back({where, englishItems.at(i).toString(), items.at(i).toString()});
    }
    const QJsonObject moments =
        readJson(QStringLiteral(PELORIX_SOURCE_DIR "/resources/stage/data/speech.json")).object()[QStringLiteral("moments")].toObject();
    for (auto moment = moments.begin(); moment != moments.end(); ++moment) {
        const QJsonArray lines = moment->toObject()[language].toArray(), english = moment->toObject()[QStringLiteral("en")].toArray();
        for (qsizetype i = 0; i < lines.size(); ++i)
            out.push_back({QStringLiteral("speech.json ") + moment.key(), english.at(i).toString(), lines.at(i).toString()});
    }
    return out;
}

// Each language names the same thing with one word wherever it appears, in the windows, the release
// notes and the pet's lines: the German texts call the pet "Haustier" ("Tier" alone only where the
// English says animal) and the screen "Desktop".
TEST_F(Translations, OneThingHasOneWordInALanguage) {
    const QRegularExpression never(QStringLiteral("(?!)"));
    const auto words = [](const char* pattern) {
        return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
    };
    const auto english = [](const char* pattern) {
        return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption);
    };
    struct Term {
        const char* language;
        QRegularExpression avoided;
        const char* instead;
        QRegularExpression unlessTheEnglishSays;
    };
    const Term terms[] = {
        {"de", words(R"(\bTier(e|s|en)?\b)"), "Haustier", english(R"(\banimal)")},
        {"de", words(R"(\bSchreibtisch)"), "Desktop", never},
        {"de", words(R"(\bRelay\b)"), "Relais", never},
        // The rest need is not the pause action, and neither is the quiet hours.
        {"de", words(R"(\bPause\b)"), "Erholung (the rest need)", english(R"(\bpause)")},
        {"de", words(R"(\bRuhe\b)"), "Ruhezeiten (the quiet hours) or Erholung (the rest need)", english(R"(\balone\b)")},
        {"de", words(R"(\bWolle\b)"), "Wollknäuel", never},
        {"de", words(R"(\bKleidung)"), "Outfits", never},
        {"ja", words("休憩"), "休けい", never},
        {"ja", words("ポインタ(?!ー)"), "ポインター", never},
        {"ja", words(R"((%1|\d)\s+日目|\s%1日目)"), "%1日目, without spaces", never},
        {"ja", words("すべてを削除"), "すべて削除", never},
        // The bath need is the bath, the toilet is the aseo; the pet is "la mascota".
        {"es", words(R"(\bBañera\b)"), "Baño", never},
        {"es", words(R"(\b[Bb]año\b)"), "aseo (the toilet)", english(R"(\bbath)")},
        {"es", words(R"(\b([Dd]espierto|encontrarlo|[Dd]espiértalo|despertarlo|enviarlo)\b)"), "the feminine: la mascota", never},
        {"tr", words(R"((?<![Ee]vcil )\b[Hh]ayvan)"), "evcil hayvan", english(R"(\banimal)")},
    };
    std::map<QString, std::vector<Shown>> shown;
    for (const QString& language : languages) shown[language] = everyShownText(language, catalogs[language]);
    for (const Term& term : terms)
        for (const Shown& text : shown[QString::fromLatin1(term.language)]) {
            if (!text.text.contains(term.avoided) || text.english.contains(term.unlessTheEnglishSays)) continue;
            ADD_FAILURE() << term.language << ": " << text.where.toStdString() << " -> " << text.text.toStdString()
                          << ": say " << term.instead;
        }
}

// The English texts keep one spelling: the British one the rest of them use.
TEST(EnglishTexts, OneSpellingThroughout) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::set<Key> marked = keysInCpp();
    const std::set<Key> found = keysByLupdate(scratch);
    marked.insert(found.begin(), found.end());
    const QRegularExpression american(
        QStringLiteral(R"(\b(behaviors?|colors?|colored|favorites?|centers?|centered|gray|canceled|canceling|honors?|)"
                       R"(neighbors?|labors?|flavors?|humor)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const Key& key : marked)
        for (auto m = american.globalMatch(key.source); m.hasNext();) {
            const QString word = m.next().captured();
            ADD_FAILURE() << "[" << key.context.toStdString() << "] \"" << key.source.toStdString() << "\": \""
                          << word.toStdString() << "\" is the American spelling";
        }
}

// A view shows no text of its own that no lookup translates: a label, a title or what a screen
// reader speaks comes through qsTr() or the view's C++, the product's name aside.
TEST(ViewTexts, NoViewShowsAnEnglishLiteral) {
    const QRegularExpression shown(QStringLiteral(
        R"re(\b(text|title|label|placeholderText|Accessible\.name|Accessible\.description|ToolTip\.text)\s*:\s*"([^"]*)")re"));
    for (const QString& path : filesUnder(appFolder(), {QStringLiteral("*.qml")})) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = shown.globalMatch(code); m.hasNext();) {
            const auto found = m.next();
            const QString literal = found.captured(2).trimmed();
            // Symbols (written as escapes) and single letters drawn as marks say nothing in English.
            const QString words = QString(literal).remove(QRegularExpression(QStringLiteral(R"(\\u[0-9A-Fa-f]{4})")));
            if (literal == u"Pelorix" || !words.contains(QRegularExpression(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*[a-z]"))))
                continue;
            ADD_FAILURE() << QFileInfo(path).fileName().toStdString() << ": " << found.captured(1).toStdString() << " is \""
                          << literal.toStdString() << "\", in English in every language";
        }
    }
}

// Every change of case of a shown text goes through the user's locale: QString's toUpper() and
// toLower() and the views' toUpperCase() and toLocaleUpperCase() know no Turkish i.
TEST(ViewTexts, CaseChangesFollowTheUsersLanguage) {
    const QRegularExpression inViews(QStringLiteral(R"(\bto(Locale)?(Upper|Lower)Case\s*\()"));
    const QRegularExpression inCpp(QStringLiteral(R"(\.toUpper\s*\(\s*\))"));
    for (const QString& path : filesUnder(appFolder(), {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        const QRegularExpression& pattern = path.endsWith(u".qml") ? inViews : inCpp;
        for (auto m = pattern.globalMatch(code); m.hasNext();) {
            const auto found = m.next();
            const auto line = code.left(found.capturedStart()).count(QLatin1Char('\n')) + 1;
            ADD_FAILURE() << QFileInfo(path).fileName().toStdString() << ":" << line << ": "
                          << found.captured().toStdString() << " ignores the language; use shownCapitals()";
        }
    }
}

// The finder reads what C++ writes: joined pieces, escapes, the table rows.
TEST(TranslationFinder, ReadsLiteralsAsTheCompilerDoes) {
    EXPECT_EQ(unquoted(QStringLiteral(R"("Send a Gift\u2026")")), QString::fromUtf8("Send a Gift…"));
    EXPECT_EQ(unquoted(QStringLiteral("\"Two \"\n   \"pieces\"")), QStringLiteral("Two pieces"));
    EXPECT_EQ(unquoted(QStringLiteral(R"("a \"quoted\" word")")), QStringLiteral("a \"quoted\" word"));
}

} // namespace
