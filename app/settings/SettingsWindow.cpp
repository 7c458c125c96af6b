/*
 * Connects the Settings and Feedback windows to the app model. In each page refresh() builds one
 * map from the model, the services and the form, stores it in look_ and emits lookChanged; a click
 * comes back through a slot that changes the model or the form, after which the map is built
 * again. SettingsWindows builds a window when it is opened, hands it its page as the context
 * property "panel", and lets view and page go together when it closes. What reaches outside the
 * app, such as links, mail and the clipboard, goes through SettingsServices, whose functions may
 * be unset and are tested before use.
 */
#include "settings/SettingsWindow.h"

#include "home/MenuPanel.h"
#include "platform/AtomicFile.h"
#include "platform/locale/PhraseTranslator.h"
#include "platform/locale/ShownCase.h"
#include "platform/quick/GlassPlate.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/QuickView.h"
#include "platform/quick/SymbolImages.h"
#include "shell/AppModel.h"
#include "shell/Updates.h"
#include "shell/WorkArea.h"
#include "storage/Log.h"
#include "together/GiftsAndLetters.h"
#include "together/TogetherRuntime.h"
#include "together/views/TogetherBridge.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef PELORIX_PRIVACY_ADDRESS
#define PELORIX_PRIVACY_ADDRESS ""
#endif
#ifndef PELORIX_TERMS_ADDRESS
#define PELORIX_TERMS_ADDRESS ""
#endif
#ifndef PELORIX_WEATHER_CREDIT_ADDRESS
#define PELORIX_WEATHER_CREDIT_ADDRESS ""
#endif
#ifndef PELORIX_VERSION
#define PELORIX_VERSION ""
#endif

namespace pelorix {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QColor ink(const Tone& tone, bool dark) {
    // fromRgb ignores the alpha byte and gives an opaque colour, so tones can be written as plain
    // 0xRRGGBB.
    return QColor::fromRgb(tone.in(dark));
}

// Whatever cannot be read becomes an empty text, so callers treat a missing file and an empty one
// alike.
std::string readText(const std::filesystem::path& path, std::size_t limit) {
    const auto bytes = AtomicFile::read(path, limit);
    return bytes ? std::string(*bytes) : std::string();
}

// The folders the desktop's mimeapps.list files lie in, the user's first.
std::vector<std::filesystem::path> mimeListFolders() {
    std::vector<std::filesystem::path> out;
    // An unset variable and one set to nothing both come back empty, and the fallbacks below then
    // apply to either, as the base directory standard asks.
    const auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    const std::string home = env("HOME");
    // With HOME=/home/me and no XDG variable set, the list is /home/me/.config, /etc/xdg,
    // /home/me/.local/share/applications, /usr/local/share/applications, /usr/share/applications.
    // The order matters: handlerCommand stops at the first usable entry, so the user's choice
    // beats the system's.
    const std::string config = env("XDG_CONFIG_HOME").empty() ? home + "/.config" : env("XDG_CONFIG_HOME");
    const std::string data = env("XDG_DATA_HOME").empty() ? home + "/.local/share" : env("XDG_DATA_HOME");
    out.emplace_back(config);
    // Folder lists are separated by colons; an empty part, as in "a::b", is skipped, since it
    // would stand for the working directory.
    std::stringstream configDirs(env("XDG_CONFIG_DIRS").empty() ? "/etc/xdg" : env("XDG_CONFIG_DIRS"));
    for (std::string dir; std::getline(configDirs, dir, ':');)
        if (!dir.empty()) out.emplace_back(dir);
    // Under the data folders the lists lie in an applications subfolder, under the config folders
    // directly.
    out.emplace_back(std::filesystem::path(data) / "applications");
    std::stringstream dataDirs(env("XDG_DATA_DIRS").empty() ? "/usr/local/share:/usr/share" : env("XDG_DATA_DIRS"));
    for (std::string dir; std::getline(dataDirs, dir, ':');)
        if (!dir.empty()) out.emplace_back(std::filesystem::path(dir) / "applications");
    return out;
}

std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> out;
    // Qt lists the standard locations by priority, the user's own first, so a user's copy of a
    // desktop file is found before the system's.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        out.emplace_back(dir.toStdString());
    return out;
}

// The value of a key in one group of a desktop or mimeapps file.
std::optional<std::string> entryValue(const std::string& text, std::string_view group, std::string_view key) {
    std::istringstream lines(text);
    bool inGroup = false;
    for (std::string line; std::getline(lines, line);) {
        // Takes off the carriage return of files with Windows line ends; with it, neither a group
        // header nor a value would match or read as meant.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Any header line switches the state, so a key of the same name under another group,
            // such as "Added Associations", is not taken.
            inGroup = line == "[" + std::string(group) + "]";
            continue;
        }
        if (!inGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Blanks around the equals sign are not part of either side: "Exec = mailer %u" gives the
        // name "Exec" and the value "mailer %u". A comment such as "#Exec=x" has the name "#Exec"
        // and does not match.
        std::string name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name != key) continue;
        std::string value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        // The first match in the group wins, and a key with nothing after the equals sign gives an
        // empty value, not none.
        return value;
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- the desktop's mail handler

std::optional<std::string> DesktopMail::handlerCommand() {
    // Looks for the mailto handler list by list and returns the Exec line of the first handler
    // that has one. A list that is missing, has no mailto entry or names programs that are not
    // installed does not end the search; the next file is tried.
    for (const auto& folder : mimeListFolders()) {
        for (const char* name : {"mimeapps.list", "defaults.list"}) {
            // Reads at most 1 << 20 bytes, one mebibyte, of each file.
            const std::string text = readText(folder / name, 1 << 20);
            if (text.empty()) continue;
            const auto value = entryValue(text, "Default Applications", "x-scheme-handler/mailto");
            if (!value) continue;
            // The value may name several desktop files, best first: for "a.desktop;b.desktop;" b
            // is tried when a cannot be found or has no Exec. The empty part after a last
            // semicolon is skipped below.
            std::stringstream ids(*value);
            for (std::string id; std::getline(ids, id, ';');) {
                // An id is a bare file name; one with a slash would lead to a path outside the
                // folders searched.
                if (id.empty() || id.find('/') != std::string::npos) continue;
                auto dirs = applicationFolders();
                // The folder of the list itself comes last, so a desktop file lying beside its
                // list is found even outside the standard locations.
                dirs.push_back(folder);
                for (const auto& dir : dirs) {
                    const std::string entry = readText(dir / id, 1 << 20);
                    if (entry.empty()) continue;
                    if (const auto exec = entryValue(entry, "Desktop Entry", "Exec")) return exec;
                }
            }
        }
    }
    return std::nullopt;
}

// Turns an Exec line and a link into program and arguments in two passes: split into words with
// quotes resolved, then replace the field codes. For "mailer -compose %u" the result is mailer,
// -compose and the link as three entries.
std::optional<std::vector<std::string>> DesktopMail::command(const std::string& exec, const std::string& link) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Remembers that the current word had quotes, so that "" counts as an empty argument while a
    // run of blanks gives no word.
    bool any = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                // Inside quotes a backslash hands over the next character as it is, so "a\"b"
                // becomes a"b. The length test keeps a backslash at the very end from reading past
                // the text.
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Quotes open inside a word too, and the word goes on after them: pre"a b" is the one
            // word prea b.
            quoted = true;
            any = true;
        } else if (c == ' ' || c == '\t') {
            if (any || !word.empty()) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    // A quote left open makes the whole line unusable, since it is unclear where the argument was
    // to end.
    if (quoted) return std::nullopt;
    // The last word has no blank after it, so it is added here.
    if (any || !word.empty()) words.push_back(word);
    std::vector<std::string> out;
    bool placed = false;
    for (const auto& w : words) {
        // URL and file codes are both filled with the link, each as one entry of its own.
        if (w == "%u" || w == "%U" || w == "%f" || w == "%F") {
            out.push_back(link);
            placed = true;
        } else if (w.size() == 2 && w[0] == '%') {
            // Other two-character codes, such as %i or %c, are dropped, and %% stands for a single
            // percent sign.
            if (w[1] == '%') out.push_back("%");
        } else {
            out.push_back(w);
        }
    }
    // Happens when the line is blank or holds nothing but dropped codes; there is then no program
    // to start.
    if (out.empty()) return std::nullopt;
    // A line without a place for the link gets it as the last argument: "mailer" becomes mailer
    // and the link.
    if (!placed) out.push_back(link);
    return out;
}

bool DesktopMail::open(const std::string& link) {
    const auto exec = handlerCommand();
    if (!exec) return false;
    const auto words = command(*exec, link);
    if (!words) return false;
    QStringList arguments;
    // Entry 0 is the program itself, so the arguments begin at 1.
    for (std::size_t i = 1; i < words->size(); ++i) arguments << qs((*words)[i]);
    // The list goes to the program without a shell, so blanks or quotes in the link do not split
    // it. True means that the process started, not that a mail was written.
    return QProcess::startDetached(qs(words->front()), arguments);
}

// ---------------------------------------------------------------- services

SettingsServices SettingsServices::ofThisProgram() {
    SettingsServices s;
    s.version = PELORIX_VERSION;
    s.build = Updates::Build::ofThisProgram().runningBuild;
    // The first two letters of a name such as "de_AT" give the language, here "de". One that is
    // not listed below leaves the field at its default.
    const QString language = QLocale().name().left(2);
    for (const char* known : {"en", "de", "es", "ja", "tr"})
        if (language == QLatin1String(known)) s.language = known;
    // 64 << 10 is 65536 bytes, far more than the few lines this file normally has.
    s.system = FeedbackDetails::systemLine(readText("/etc/os-release", 64 << 10));
    const QString host = Updates::Build::ofThisProgram().feed.host();
    // The fallback is a phrase that fits into the sentence where aboutPage puts the host.
    s.updateHost = host.isEmpty() ? std::string("the update server") : host.toStdString();
    s.privacy = PELORIX_PRIVACY_ADDRESS;
    s.terms = PELORIX_TERMS_ADDRESS;
    s.weatherCredit = PELORIX_WEATHER_CREDIT_ADDRESS;
    s.supportAddress = std::string(FeedbackMail::address());
    // The lambda opens what it is given; the test of the address lies in SettingsPage::openLink.
    s.openLink = [](const std::string& address) { QDesktopServices::openUrl(QUrl(qs(address))); };
    s.mail = std::make_shared<DesktopMail>();
    s.copy = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
    return s;
}

// ---------------------------------------------------------------- Settings

SettingsPage::SettingsPage(AppModel& model, const SettingsServices& services, QObject* parent)
    : QObject(parent), model_(model), services_(services) {
    // Everything refresh reads that can change by itself is wired to it here. A new source in
    // refresh needs its own connection, or the page shows the old value until something else
    // changes.
    connect(&model_, &AppModel::profileChanged, this, &SettingsPage::refresh);
    connect(&model_, &AppModel::fellBackChanged, this, &SettingsPage::refresh);
    connect(&model_.record(), &PetRecord::growthChanged, this, &SettingsPage::refresh);
    connect(&model_.record(), &PetRecord::todayChanged, this, &SettingsPage::refresh);
    connect(&model_.collection(), &ModelCollection::wardrobeChanged, this, &SettingsPage::refresh);
    connect(&model_.collection(), &ModelCollection::claimsChanged, this, &SettingsPage::refresh);
    connect(&model_, &AppModel::reduceMotionChanged, this, &SettingsPage::refresh);
    connect(&model_, &AppModel::notificationsDeniedChanged, this, &SettingsPage::refresh);
    // Updates may be absent; refresh then works with facts that are all off.
    if (Updates* updates = model_.updates()) {
        connect(updates, &Updates::liveChanged, this, &SettingsPage::refresh);
        connect(updates, &Updates::canCheckChanged, this, &SettingsPage::refresh);
        connect(updates, &Updates::availableChanged, this, &SettingsPage::refresh);
    }
    // The callback holds this page, and what listen returns is kept in listening_, a member, so it
    // lasts as long as the page.
    if (Together* controller = together()) listening_ = controller->listen([this] { refresh(); });
    // The view is loaded after the page is made, so look_ has to be filled before the first
    // reading.
    refresh();
}

Together* SettingsPage::together() const {
    // A controller given in the services comes before the runtime's. relay() makes the same
    // choice, so controller and relay answer always come from one source.
    if (services_.together) return services_.together;
    TogetherRuntime* runtime = model_.together();
    return runtime ? &runtime->controller() : nullptr;
}

bool SettingsPage::relay() const {
    if (services_.together) return services_.relay;
    const TogetherRuntime* runtime = model_.together();
    return runtime && runtime->relayConfigured();
}

void SettingsPage::select(SettingsTab tab) {
    if (tab == selected_) return;
    selected_ = tab;
    // A switch of tab changes only the marks and the page name, yet the whole map is built again;
    // there is no partial update.
    refresh();
}

void SettingsPage::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

// Fills a new map from nothing on each call and puts it in place at the end, so the view does not
// read a half-filled one. A key left out on some path would be undefined in the view, which is why
// the optional values below are set to an empty text or variant instead.
void SettingsPage::refresh() {
    using namespace Settings;
    const Profile& profile = model_.profile();
    // The catalogues are the model's, so Settings offers what the Collection and the pet know.
    const Wardrobe& wardrobe = model_.collection().wardrobe();
    const bool wardrobeShown = wardrobe.shown();
    QVariantMap look;
    look["dark"] = dark_;
    look["primary"] = dark_ ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    look["secondary"] = dark_ ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    look["tertiary"] = dark_ ? QColor(0x70, 0x70, 0x78) : QColor(0x9C, 0x9C, 0xA2);
    look["window"] = dark_ ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f);
    look["reduceMotion"] = model_.reduceMotion();
    look["accent"] = QColor::fromRgb(Names::color(profile.accent, dark_));
    look["mark"] = QColor::fromRgb(Names::color(profile.accent));
    const std::string shownName = model_.shownName();
    // The heading falls back to the character's name for an unnamed pet, while petName further
    // down stays empty, so the name field does not offer that fallback as if the user had typed
    // it.
    look["name"] = shownName.empty() ? shownText(Names::character(profile.character)) : qs(shownName);

    QVariantList pages;
    for (const SettingsTab tab : shownTabs(wardrobeShown)) {
        const TabLook t = tabLook(tab);
        pages.push_back(QVariantMap{{"page", qs(std::string(rawValue(tab)))},
                                    {"title", shownText(t.title)},
                                    {"symbol", qs(t.symbol)},
                                    {"color", ink(t.tone, dark_)},
                                    {"selected", tab == selected_}});
    }
    look["pages"] = pages;
    look["page"] = qs(std::string(rawValue(pageOf(selected_, wardrobeShown))));

    // Pet
    QVariantList sizes;
    // The view sends back a position in this list, and setSize looks it up in the same allCases
    // order.
    for (const PetSize size : allCases<PetSize>())
        sizes.push_back(QVariantMap{{"title", shownText(Names::size(size))}, {"selected", size == profile.size}});
    look["sizes"] = sizes;
    // The order is fixed by setPace, which reads 0 as normal and 1 as fast.
    look["paces"] = QVariantList{
        QVariantMap{{"title", shownText(Text::sense("Normal", "The walking speed: the usual pace"))}, {"selected", profile.walkPace == WalkPace::normal}},
        QVariantMap{{"title", shownText(Text::of("Fast"))}, {"selected", profile.walkPace == WalkPace::fast}}};
    // The keys are those setSwitch looks up when a switch is flipped, so a new switch needs an
    // entry in both places. Automatic updates are not here because Updates holds them, not the
    // profile.
    const QVariantMap switches{{"sound", profile.sound},
                               {"wander", profile.wander},
                               {"sleepWhenIdle", profile.sleepWhenIdle},
                               {"overFullScreen", profile.overFullScreen},
                               {"launchAtLogin", profile.launchAtLogin},
                               {"notifications", profile.notifications},
                               {"bedtimeOn", profile.bedtimeOn},
                               {"quietOn", profile.quietOn},
                               {"usageReports", profile.usageReports},
                               {"usageInstall", profile.usageInstall},
                               {"multiplayer", profile.multiplayer},
                               {"appearAway", profile.appearAway},
                               {"togetherPaused", profile.togetherPaused},
                               {"muteEffects", profile.muteEffects},
                               {"autoAccept", profile.autoAccept}};
    look["switches"] = switches;
    look["volume"] = profile.volume;
    // Without an audible function nothing is known about the output, and the note stays away.
    look["soundNote"] = services_.audible && !services_.audible()
                            ? shownText(Text::of("This computer has no audio output: nothing can be heard."))
                            : QString();
    // The note matters only when the two settings meet: the pet is to wander while the system asks
    // for less motion.
    look["reduceNote"] = model_.reduceMotion() && profile.wander;
    look["notificationsDenied"] = model_.notificationsDenied();
    // An address that webAddress refuses reaches the view as an empty text, as with privacy and
    // terms below.
    const auto credit = webAddress(services_.weatherCredit);
    look["weatherCredit"] = credit ? qs(*credit) : QString();
    look["petName"] = qs(shownName);
    look["nickname"] = qs(profile.nickname);
    // The owner goes to the view with the name and comes back in commitName, where it shows
    // whether the edit still belongs to the current pet. Stages for which Growth::choice gives the
    // same id share one owner.
    look["nameOwner"] = qs(Growth::choice(profile.character));

    // Time
    const auto cells = [](const HourSet& hours) {
        QVariantList list;
        for (const auto& cell : hourCells(hours))
            list.push_back(QVariantMap{{"label", qs(cell.label)}, {"spoken", qs(cell.spoken)}, {"on", cell.on}});
        return list;
    };
    look["bedCells"] = cells(profile.bedtimeHours);
    look["quietCells"] = cells(profile.quietHours);
    look["bedSummary"] = shownText(hoursSummary(profile.bedtimeHours, profile.bedtimeOn));
    look["quietSummary"] = shownText(hoursSummary(profile.quietHours, profile.quietOn));
    QVariantList seasons;
    for (const SeasonSetting s : allCases<SeasonSetting>())
        seasons.push_back(QVariantMap{{"title", shownText(Names::seasons(s))}, {"selected", s == profile.seasons}});
    look["seasons"] = seasons;

    // Characters
    const CharactersPage characters =
        charactersPage(model_.collection().catalog(), model_.record().today(), profile.character, model_.record().growth(), model_.fellBack());
    look["fellBack"] = characters.fellBack;
    // A Collection character is the user's only once taken, in the Collection window.
    const auto untaken = [this](const std::string& id) {
        // An id the Collection does not know gives no item, so ordinary characters count as taken
        // and stay listed.
        const auto item = PetCollection::item(id);
        return item && !model_.collection().claims().has(item->line);
    };
    QVariantList packs;
    for (const auto& pack : characters.packs) {
        QVariantList choices;
        for (const auto& c : pack.choices)
            if (!untaken(c.id))
                choices.push_back(QVariantMap{{"id", qs(c.id)}, {"name", shownText(c.name)}, {"selected", c.id == characters.choice}});
        packs.push_back(QVariantMap{{"id", qs(pack.id)}, {"title", shownText(pack.title)}, {"choices", choices}});
    }
    look["packs"] = packs;
    if (characters.stages) {
        QVariantList stages;
        // A stage is matched against the stored character itself, while the pack lists above
        // compare with the choice it belongs to. One stored stage can thus mark an entry in both.
        for (const auto& c : characters.stages->stages)
            stages.push_back(QVariantMap{{"id", qs(c.id)}, {"name", shownText(c.name)}, {"selected", c.id == profile.character}});
        look["stages"] = QVariantMap{{"title", shownText(characters.stages->title)}, {"choices", stages}};
    } else {
        // An invalid variant keeps the key and tells the view that this character has no stages.
        look["stages"] = QVariant();
    }

    const std::vector<CollectionItem> offered = model_.collection().items();
    // One item not yet taken is enough for locked, and one that is ready is enough for the note to
    // change. With nothing offered both are false.
    const bool locked =
        std::any_of(offered.begin(), offered.end(), [this](const CollectionItem& i) { return !model_.collection().claims().has(i.line); });
    // Once its hours with the fox are done, the dragon waits only to be taken.
    const bool ready = std::any_of(offered.begin(), offered.end(), [this](const CollectionItem& i) {
        return model_.collection().standing(i).kind == PetCollection::Standing::Kind::ready;
    });
    look["collection"] = QVariantMap{{"shown", !offered.empty()},
                                     {"title", shownText(Text::of("Collection"))},
                                     {"locked", locked},
                                     {"lockedNote", shownText(ready ? Text::of("The dragon is free now: take it in the Collection.")
                                                                    : Text::of("The dragon is free after 24 hours with the fox."))},
                                     {"open", shownText(Text::of("Open Collection…"))},
                                     {"color", ink(Tones::exp, dark_)}};

    // Wardrobe: what the pet wears (a wrapped gift is worn only once opened, in the Wardrobe).
    QVariantList rows;
    for (const auto& row : wardrobeRows(wardrobe, model_.collection().wornOutfit())) {
        // names and ids run side by side: position 0 is "None" with an empty id, which wear reads
        // as taking the piece off. An entry added to one has to be added to the other.
        QStringList names{shownText(Text::of("None"))};
        QStringList ids{QString()};
        int current = 0;
        for (const auto& item : row.items) {
            // Pieces that may not be worn yet are left out of both lists, so positions count the
            // shown entries and not the row's items.
            if (!wardrobe.mayWear(item.id, profile.giftsOpened)) continue;
            // Taken before the id is added, the size of ids is the place the item is about to get:
            // the first shown piece finds one entry and gets 1. When nothing matches, current
            // stays 0, "None".
            if (row.worn == item.id) current = static_cast<int>(ids.size());
            names << shownText(item.name);
            ids << qs(item.id);
        }
        rows.push_back(QVariantMap{{"slot", qs(std::string(rawValue(row.slot)))},
                                   {"title", shownText(row.title)},
                                   {"names", names},
                                   {"ids", ids},
                                   {"current", current}});
    }
    look["wardrobeRows"] = rows;

    // Profile
    QVariantList swatchList;
    for (const auto& s : swatches(profile.accent, dark_))
        swatchList.push_back(QVariantMap{{"name", shownText(s.name)}, {"color", QColor::fromRgb(s.colour)}, {"selected", s.selected}});
    look["swatches"] = swatchList;

    // About
    UpdateFacts facts;
    if (Updates* updates = model_.updates()) {
        facts.live = updates->live();
        facts.canCheck = updates->canCheck();
        facts.available = updates->available();
        facts.automaticallyChecks = updates->automaticallyChecks();
    }
    const AboutPage about = aboutPage(model_.collection().catalog(), services_.version, services_.build, profile, facts,
                                      services_.updateHost, services_.privacy, services_.terms);
    look["versionLine"] = shownText(about.versionLine);
    QStringList credits;
    for (const auto& c : about.credits) credits << qs(c);
    look["credits"] = credits;
    look["installEnabled"] = about.installSwitchEnabled;
    look["autoUpdates"] = facts.automaticallyChecks;
    look["updateSwitchEnabled"] = about.updateSwitchEnabled;
    look["updateButton"] = shownText(about.updateButton);
    look["updateButtonEnabled"] = about.updateButtonEnabled;
    look["updateNote"] = shownText(about.updateNote);
    look["privacy"] = about.privacy ? qs(*about.privacy) : QString();
    look["terms"] = about.terms ? qs(*about.terms) : QString();

    // History
    QFile notes(QStringLiteral(":/settings/VersionHistory.json"));
    const std::string file = notes.open(QIODevice::ReadOnly) ? notes.readAll().toStdString() : std::string();
    QVariantList history;
    // The program's own version picks out the running release, so it has to be written exactly as
    // in the notes.
    for (const auto& group : historyPage(file, services_.language, services_.version)) {
        QStringList items;
        for (const auto& item : group.items) items << qs(item);
        history.push_back(QVariantMap{{"title", shownText(group.title)},
                                      {"summary", qs(group.summary)},
                                      {"running", group.running},
                                      {"items", items}});
    }
    look["history"] = history;
    look["historyColor"] = ink(Tones::exp, dark_);
    look["runningColor"] = ink(Tone{0x5B7D38, 0x9CC273}, dark_);

    // Help
    QVariantList help;
    // Counts from 0 to together, so it relies on the help topics being numbered without gaps with
    // together as the last. One added after it would not be shown.
    for (int t = 0; t <= static_cast<int>(HelpTopic::together); ++t) {
        const HelpCard card = helpCard(static_cast<HelpTopic>(t));
        QVariantList cardRows;
        for (const auto& row : card.rows) cardRows.push_back(QVariantMap{{"symbol", qs(row.symbol)}, {"text", shownText(row.text)}});
        help.push_back(QVariantMap{{"title", shownText(card.title)}, {"color", ink(card.tone, dark_)}, {"rows", cardRows}});
    }
    look["help"] = help;

    // The Together tab gets a map of its own under one key, so its names cannot clash with those
    // above.
    look["together"] = togetherLook(profile);

    look_ = look;
    emit lookChanged();
}

QString SettingsPage::capitals(const QString& text) const {
    return shownCapitals(text);
}

void SettingsPage::showPage(const QString& page) {
    // Takes the raw name that refresh wrote into "page"; a name no tab has is ignored.
    if (const auto tab = fromRaw<SettingsTab>(page.toStdString())) select(*tab);
}

void SettingsPage::setSwitch(const QString& key, bool on) {
    // Pairs each key with the profile field it sets, so the loop below needs no branch per switch.
    // The table is built on the first call and kept.
    static const std::vector<std::pair<QLatin1String, bool Profile::*>> fields{
        {QLatin1String("sound"), &Profile::sound},
        {QLatin1String("wander"), &Profile::wander},
        {QLatin1String("sleepWhenIdle"), &Profile::sleepWhenIdle},
        {QLatin1String("overFullScreen"), &Profile::overFullScreen},
        {QLatin1String("launchAtLogin"), &Profile::launchAtLogin},
        {QLatin1String("notifications"), &Profile::notifications},
        {QLatin1String("bedtimeOn"), &Profile::bedtimeOn},
        {QLatin1String("quietOn"), &Profile::quietOn},
        {QLatin1String("usageReports"), &Profile::usageReports},
        {QLatin1String("usageInstall"), &Profile::usageInstall},
        {QLatin1String("multiplayer"), &Profile::multiplayer},
        {QLatin1String("appearAway"), &Profile::appearAway},
        {QLatin1String("togetherPaused"), &Profile::togetherPaused},
        {QLatin1String("muteEffects"), &Profile::muteEffects},
        {QLatin1String("autoAccept"), &Profile::autoAccept}};
    if (key == QLatin1String("autoUpdates")) {
        // The switch acts only on a live updater. The refresh after it runs either way, so a flip
        // that had no effect goes back to the real value in the view.
        if (Updates* updates = model_.updates(); updates && updates->live()) updates->setAutomaticallyChecks(on);
        refresh();
        return;
    }
    // The install report is part of the usage reports and cannot be changed while they are off;
    // aboutPage disables its switch on the same condition.
    if (key == QLatin1String("usageInstall") && !model_.profile().usageReports) return;
    // A key that is not in the table matches nothing and leaves the profile as it was.
    for (const auto& [name, field] : fields)
        if (key == name) model_.set(field, on);
    // A value the model corrected (a refused login item) shows as it stands.
    refresh();
}

void SettingsPage::setSize(int index) {
    const auto sizes = allCases<PetSize>();
    // The position comes from the view, so it is checked before use; one out of range, including
    // -1, changes nothing.
    if (index >= 0 && index < static_cast<int>(sizes.size())) model_.set(&Profile::size, sizes[static_cast<std::size_t>(index)]);
}

void SettingsPage::setPace(int index) {
    if (index == 0 || index == 1) model_.set(&Profile::walkPace, index == 0 ? WalkPace::normal : WalkPace::fast);
}

void SettingsPage::setVolume(double value) {
    // The profile gets the value steppedVolume gives, not the raw position of the slider.
    model_.set(&Profile::volume, steppedVolume(value));
}

void SettingsPage::volumeReleased() {
    // Plays a sample when the slider is let go, not on each step of the drag, so the user hears
    // the new volume once.
    if (PetCards* pet = model_.pet()) pet->playChirp("happy");
}

void SettingsPage::toggleHour(const QString& grid, int hour) {
    // Hours change only while their switch is on; when it is off the picked set stays as it is, as
    // hoursSummary tells the user. The set is replaced by a changed copy through the model, not
    // edited in place.
    const Profile& profile = model_.profile();
    if (grid == QLatin1String("bedtime") && profile.bedtimeOn)
        model_.set(&Profile::bedtimeHours, profile.bedtimeHours.toggled(hour));
    else if (grid == QLatin1String("quiet") && profile.quietOn)
        model_.set(&Profile::quietHours, profile.quietHours.toggled(hour));
}

void SettingsPage::setSeasons(int index) {
    const auto all = allCases<SeasonSetting>();
    if (index >= 0 && index < static_cast<int>(all.size())) model_.set(&Profile::seasons, all[static_cast<std::size_t>(index)]);
}

void SettingsPage::choose(const QString& id) {
    // Choosing goes through the model's own method; setStage below writes the character field
    // directly.
    model_.choose(id.toStdString());
}

void SettingsPage::setStage(const QString& id) {
    model_.set(&Profile::character, id.toStdString());
}

void SettingsPage::wear(const QString& slot, const QString& id) {
    const auto which = fromRaw<OutfitSlot>(slot.toStdString());
    if (!which) return;
    // An empty id is the "None" entry of the row and becomes no item, which clears the slot.
    const std::optional<std::string> item = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
    model_.collection().wear(item, *which);
    // A refused piece (a wrapped gift) leaves the picker showing what is worn.
    refresh();
}

void SettingsPage::setAccent(int index) {
    const auto all = allCases<Accent>();
    if (index >= 0 && index < static_cast<int>(all.size())) model_.set(&Profile::accent, all[static_cast<std::size_t>(index)]);
}

QString SettingsPage::storedName(const QString& field) const {
    // Any field other than "nickname" counts as the pet's name, here and in the two methods below.
    return field == QLatin1String("nickname") ? qs(model_.profile().nickname) : qs(model_.shownName());
}

QString SettingsPage::nameOwner(const QString& field) const {
    // The nickname is the user's and does not hang on a pet, so its owner is always empty and the
    // owner test in commit cannot fail for a value loaded from here.
    return field == QLatin1String("nickname") ? QString() : qs(Growth::choice(model_.profile().character));
}

void SettingsPage::commitName(const QString& field, const QString& draft, const QString& owner, const QString& loaded) {
    // The view keeps the draft between keystrokes and hands all of it over when the edit ends. The
    // draft is set after load, because load overwrites it with the stored text.
    Settings::NameDraft name;
    name.load(loaded.toStdString(), owner.toStdString());
    name.draft = draft.toStdString();
    // Compares the owner at loading with the owner now: a name typed for the fox is dropped if
    // another character was chosen before the edit ended.
    const auto text = name.commit(nameOwner(field).toStdString());
    if (!text) return;
    if (field == QLatin1String("nickname"))
        model_.set(&Profile::nickname, *text);
    else
        model_.renamePet(*text);
}

void SettingsPage::deleteEverything() {
    if (services_.confirmDelete) services_.confirmDelete();
}

void SettingsPage::checkUpdates() {
    // Tests the same two facts that enable the button, since they can change between the drawing
    // and the click.
    if (Updates* updates = model_.updates(); updates && updates->live() && updates->canCheck()) updates->checkNow();
}

void SettingsPage::openLink(const QString& address) {
    // The address comes from the view, so it is tested again here: a file or mailto address is not
    // opened.
    if (const auto checked = Settings::webAddress(address.toStdString()); checked && services_.openLink)
        services_.openLink(*checked);
}

// ---------------------------------------------------------------- Together

QVariantMap SettingsPage::togetherLook(const Profile& profile) const {
    const Together* controller = together();
    // Needs a controller as well as a relay, since a relay alone has nothing to send through it.
    const bool relayed = controller && relay();
    const TogetherScreens::Settings settings = TogetherBridge::settingsOf(profile, relayed);
    // Without a controller there is nothing to reach a friend with: the tab reads as without a relay.
    const Together::Published none;
    // pub may refer to none, so none has to stay a local that lives until the map is finished.
    const Together::Published& pub = controller ? controller->published() : none;
    const TogetherScreens::Tab tab = TogetherScreens::tab(settings, pub);
    const Settings::TogetherOffers offers = Settings::togetherOffers(relayed, pub);
    // These words come from the Together screens in English; this looks them up in the user's
    // language, and optional turns a missing one into an empty text.
    const auto text = [](std::string_view words) { return shownText(Text::of(std::string(words))); };
    const auto optional = [&text](const std::optional<std::string_view>& words) {
        return words ? text(*words) : QString();
    };

    const HelpCard card = helpCard(HelpTopic::together);
    QVariantList cardRows;
    for (const HelpRow& row : card.rows) cardRows << QVariantMap{{"symbol", qs(row.symbol)}, {"text", shownText(row.text)}};

    QVariantMap look{{"tone", ink(Tone{0x5B7D38, 0x9CC273}, dark_)},
                     {"partnerTone", ink(Tone{0x2B827C, 0x5CC6BE}, dark_)},
                     {"awayTone", ink(Tone{0x585EB3, 0x9DA2EE}, dark_)},
                     {"pauseTone", ink(Tones::slate, dark_)},
                     {"muteTone", ink(Tone{0x8D56A3, 0xC99CDD}, dark_)},
                     {"acceptTone", ink(Tone{0xB5623E, 0xE69C7C}, dark_)},
                     {"help", QVariantMap{{"title", shownText(card.title)},
                                          {"tone", ink(card.tone, dark_)},
                                          {"symbol", qs(card.symbol)},
                                          {"rows", cardRows},
                                          {"label", shownText(infoButtonLabel())}}},
                     {"multiplayerFootnote", text(tab.multiplayerFootnote)},
                     {"status", text(tab.status)},
                     {"pairShown", offers.pair},
                     {"pairEnabled", tab.pairEnabled},
                     {"unpairShown", offers.unpair},
                     {"askUnpair", form_.askingUnpair()},
                     {"untold", optional(tab.untoldFootnote)},
                     {"noticeWaiting", optional(tab.waitingFootnote)}};

    const TogetherScreens::Gifts gifts = TogetherScreens::gifts(pub, profile.multiplayer);
    QVariantList choices;
    // Stays at -1 while the composer's pick is not among the choices. Otherwise it is the size of
    // the list before the entry is added, so the first choice gets 0.
    int chosen = -1;
    for (const std::string& id : gifts.choices) {
        if (id == form_.composer.what()) chosen = static_cast<int>(choices.size());
        choices << QVariantMap{{"id", qs(id)},
                               {"name", id == "letter" ? text("Letter") : text(TogetherScreens::giftName(id))}};
    }
    QVariantList items;
    const QLocale locale;
    for (const auto& row : gifts.items) {
        // Seconds since the epoch are turned into a day in the computer's time zone, so a gift
        // that came near midnight shows the user's own date.
        const QDate day = QDateTime::fromSecsSinceEpoch(row.arrived).date();
        items << QVariantMap{{"id", qs(row.id)},
                             {"letter", row.letter},
                             {"title", text(row.title)},
                             {"date", locale.toString(day, QLocale::ShortFormat)},
                             {"opened", row.opened},
                             {"note", qs(row.note)}};
    }
    look["gifts"] = QVariantMap{
        {"tone", ink(Tone{0x5B7D38, 0x9CC273}, dark_)},
        {"sendTone", ink(Tones::exp, dark_)},
        {"keptTone", ink(Tones::hp, dark_)},
        {"muteTone", ink(Tones::slate, dark_)},
        {"sendShown", offers.send},
        {"choices", choices},
        {"chosen", chosen},
        {"canSend", offers.send && form_.composer.canSend(pub)},
        {"sentence", gifts.sentence ? shownText(Text::of(std::string(*gifts.sentence), {}, gifts.sentenceArgs)) : QString()},
        {"sendFootnote", optional(gifts.sendFootnote)},
        {"outboxFootnote",
         gifts.outboxFootnote
             ? shownText(Text::of("%1 waiting to leave this computer",
                                  "Gifts and letters sealed here that the relay has not taken yet: %1 is how many",
                                  {locale.toString(static_cast<qlonglong>(pub.outbox.entries.size())).toStdString()}))
             : QString()},
        {"receivedFootnote", optional(gifts.receivedFootnote)},
        {"items", items},
        {"muted", gifts.muted},
        {"askMute", form_.askingMute()},
    };
    return look;
}

void SettingsPage::togetherBuilt() {
    // A new form drops an open confirmation and an unsent note. The note is not part of the look,
    // so it needs its own signal beside refresh.
    form_ = Settings::TogetherForm();
    refresh();
    emit togetherNoteChanged();
}

void SettingsPage::openCollection() {
    if (services_.openCollection) services_.openCollection();
}

void SettingsPage::openWardrobe() {
    if (services_.openWardrobe) services_.openWardrobe();
}

void SettingsPage::openPairing() {
    // The relay is asked again at the click, because the button may have been drawn under an
    // earlier state.
    if (relay() && services_.openPairing) services_.openPairing();
}

void SettingsPage::askUnpair() {
    // The form takes the request only while paired, so a click after the pair is gone opens no
    // question.
    if (const Together* controller = together()) form_.askUnpair(controller->published());
    refresh();
}

void SettingsPage::answerUnpair(bool yes) {
    // The answer is taken before the controller is looked up, so the question closes even when
    // there is no controller left to act on it.
    const bool unpair = form_.answerUnpair(yes);
    if (Together* controller = together(); unpair && controller) controller->unpair();
    refresh();
}

void SettingsPage::chooseGift(const QString& what) {
    form_.composer.choose(what.toStdString());
    refresh();
}

QString SettingsPage::typeNote(const QString& text) {
    form_.composer.type(text.toStdString());
    // Gives the field the note as the composer now holds it, without building the whole look for
    // each keystroke.
    return togetherNote();
}

void SettingsPage::sendGift() {
    Together* controller = together();
    if (!controller || !relay()) return;
    // press decides whether there is something to send in the current state; without a result
    // nothing leaves and the note stays.
    const auto send = form_.composer.press(controller->published());
    if (!send) return;
    controller->gifts().send(send->gift, send->note);
    // The state is read again after the send, and only now is the composer told, so it settles
    // against what the send left behind.
    form_.composer.sent(controller->published());
    refresh();
    emit togetherNoteChanged();
}

void SettingsPage::forgetKeepsake(const QString& id) {
    if (Together* controller = together()) controller->gifts().forget(id.toStdString());
}

void SettingsPage::setMuteNotes(bool on) {
    Together* controller = together();
    if (!controller) return;
    // Switching off, or on when nothing would be lost, passes straight through. Otherwise no value
    // comes back, the mute waits for answerMute, and the refresh shows the question.
    if (const auto mute = form_.flipMute(on, controller->published())) controller->gifts().muteNotes(*mute);
    refresh();
}

void SettingsPage::answerMute(bool yes) {
    Together* controller = together();
    // answerMute has to stand first: behind the controller test it would be skipped without a
    // controller, and the question would stay open.
    if (form_.answerMute(yes) && controller) controller->gifts().muteNotes(true);
    refresh();
}

// ---------------------------------------------------------------- Feedback

FeedbackPage::FeedbackPage(AppModel& model, const SettingsServices& services, std::function<void()> close,
                           QObject* parent)
    : QObject(parent), model_(model), services_(services), close_(std::move(close)) {
    // The look uses the profile's accent and, in the details line, its character, so a change of
    // either shows while the window is open.
    connect(&model_, &AppModel::profileChanged, this, &FeedbackPage::refresh);
    refresh();
}

FeedbackDetails FeedbackPage::details() const {
    // Put together on each use, so the mail names the character that is current when it is
    // written.
    return {services_.version, services_.system, services_.language, model_.profile().character};
}

void FeedbackPage::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

void FeedbackPage::refresh() {
    using namespace Settings;
    const Profile& profile = model_.profile();
    QVariantMap look;
    look["dark"] = dark_;
    look["primary"] = dark_ ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    look["secondary"] = dark_ ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    look["window"] = dark_ ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f);
    look["reduceMotion"] = model_.reduceMotion();
    look["accent"] = QColor::fromRgb(Names::color(profile.accent, dark_));
    look["orange"] = ink(Tones::orange, dark_);
    QVariantList topics;
    // The position of a topic in this list is what pick receives.
    for (const FeedbackTopic topic : feedbackTopics(services_.takesPayments)) {
        const TopicLook t = topicLook(topic);
        topics.push_back(QVariantMap{{"symbol", qs(t.symbol)}, {"title", shownText(t.title)}, {"selected", form_.topic == topic}});
    }
    look["topics"] = topics;
    look["prompt"] = shownText(form_.prompt());
    look["message"] = qs(form_.message);
    look["paymentNote"] = form_.paymentNote();
    look["withDetails"] = form_.withDetails;
    look["detailsLine"] = qs(details().line());
    look["noMailApp"] = form_.noMailApp;
    // A build without a feedback address has no one to write to: the text is copied instead.
    look["noAddress"] = services_.supportAddress.empty();
    look["copied"] = copied_;
    look["canWrite"] = form_.canWrite();
    look["address"] = qs(services_.supportAddress);
    look_ = look;
    emit lookChanged();
}

void FeedbackPage::pick(int index) {
    // Looks the index up in the filtered list, not in the full enum: where payments are left out,
    // the topics after that one move up by one place.
    const auto all = Settings::feedbackTopics(services_.takesPayments);
    if (index < 0 || index >= static_cast<int>(all.size())) return;
    form_.pick(all[static_cast<std::size_t>(index)]);
    refresh();
}

void FeedbackPage::setMessage(const QString& text) {
    // Ends early when nothing changed, so a text set back by the view itself does not take away
    // the "copied" mark.
    if (form_.message == text.toStdString()) return;
    form_.message = text.toStdString();
    // After an edit the clipboard no longer holds this text, so the mark goes.
    if (copied_) {
        copied_ = false;
        refresh();
    }
    // The text field keeps its own text; only what depends on the note is worked out again.
}

void FeedbackPage::setWithDetails(bool on) {
    form_.withDetails = on;
    refresh();
}

void FeedbackPage::write() {
    const auto mail = form_.mail(details());
    if (!mail || services_.supportAddress.empty()) return;
    const auto link = mail->url(services_.supportAddress);
    // Each test guards the next: no link, no mail service or a refused start all count as not
    // opened.
    const bool opened = link && services_.mail && services_.mail->open(*link);
    form_.attempted(opened);
    if (opened) {
        // Closing sets the page up for deletion through the event filter, so nothing is drawn
        // after it.
        close();
        return;
    }
    Log::problem(Log::Category::settings, "no mail application took the feedback mail");
    refresh();
}

void FeedbackPage::copyText() {
    const auto mail = form_.mail(details());
    if (!mail || !services_.copy) return;
    std::string text = mail->subject();
    // The result is the address, the subject, an empty line and the body, one below the other;
    // without an address it begins with the subject, and without a body it ends there.
    if (!services_.supportAddress.empty()) text = services_.supportAddress + "\n" + text;
    if (const std::string body = mail->body(); !body.empty()) text += "\n\n" + body;
    services_.copy(qs(text));
    copied_ = true;
    refresh();
}

void FeedbackPage::close() {
    if (close_) close_();
}

// ---------------------------------------------------------------- the keeper

SettingsWindows::SettingsWindows(AppModel& model, SettingsServices services, QObject* parent)
    : QObject(parent), model_(model), services_(std::move(services)) {
    // The type has to be known to QML before a view that uses it is loaded.
    InfoButtonModel::registerType();
    if (services_.dark) dark_ = services_.dark();
    // The windows' texts in the user's language, where we have it.
    auto* translator = new PhraseTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("pelorix_settings"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
}

SettingsWindows::~SettingsWindows() {
    // The two pointers are null once their window has closed, and deleting null does nothing. A
    // page is a child of its view and is deleted with it.
    delete settings_.data();
    delete feedback_.data();
}

QQuickView* SettingsWindows::build(const QString& qml, QObject* page, const QString& title, QSize size) {
    auto* view = makeQuickView(Log::Category::lifecycle, "a settings view did not load");
    // The engine takes ownership of the provider, so nothing here deletes it.
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    // From here the page belongs to the view; the keeper's own pointers to it have to be cleared
    // when the view goes.
    page->setParent(view);
    // Provider and page have to be in place before setSource, since the QML reads both while it
    // loads.
    view->rootContext()->setContextProperty(QStringLiteral("panel"), page);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(qml));
    view->setTitle(title);
    // Equal minimum and maximum fix the size, so the layouts are made for just one.
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    // Lets eventFilter below see the window's close event, on which all of the cleaning up
    // depends.
    view->installEventFilter(this);
    return view;
}

void SettingsWindows::setDark(bool dark) {
    // Kept even with no window open, so that one opened later starts in the right colours.
    dark_ = dark;
    if (settingsPage_) settingsPage_->setDark(dark);
    if (feedbackPage_) feedbackPage_->setDark(dark);
}

void SettingsWindows::openSettings(std::optional<SettingsTab> tab) {
    // Null before the first opening and again after each closing; a window already open skips this
    // and is only brought to the front.
    if (!settings_) {
        auto* page = new SettingsPage(model_, services_);
        page->setDark(dark_);
        // Set before the view is built, so the first drawing shows the right tab instead of
        // jumping to it.
        page->select(lastTab_);
        settingsPage_ = page;
        settings_ = build(QStringLiteral("qrc:/settings/qml/Settings.qml"), page,
                          shownText(Text::of("Settings")), QSize(580, 680));
        WorkArea::place(*settings_, true);
        WorkArea::closeOnKeys(*settings_);
    }
    // A tab asked for wins over the remembered one, also in a window that is already open.
    if (tab) settingsPage_->select(*tab);
    settings_->show();
    settings_->raise();
    settings_->requestActivate();
}

void SettingsWindows::openFeedback() {
    if (!feedback_) {
        // The page calls this function later, so it holds a guarded pointer and not a plain this:
        // once the keeper is gone the call does nothing.
        QPointer<SettingsWindows> self(this);
        auto* page = new FeedbackPage(model_, services_, [self] {
            if (self && self->feedback_) self->feedback_->close();
        });
        page->setDark(dark_);
        feedbackPage_ = page;
        feedback_ = build(QStringLiteral("qrc:/settings/qml/Feedback.qml"), page, shownText(Text::of("Feedback")),
                          QSize(480, 560));
        WorkArea::place(*feedback_, true);
        WorkArea::closeOnKeys(*feedback_);
    }
    feedback_->show();
    feedback_->raise();
    feedback_->requestActivate();
}

bool SettingsWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == feedback_.data()) {
        QQuickView* view = feedback_;
        // Both pointers are cleared before closed() runs, so a callback that opens the window
        // again builds a new one and does not show the one that is going.
        feedback_ = nullptr;
        feedbackPage_ = nullptr;
        // The event is still being delivered to this view, so deleting it at once would pull it
        // away under its own call; deleteLater waits for the event loop.
        view->deleteLater();
        if (closed) closed();
    } else if (event->type() == QEvent::Close && watched == settings_.data()) {
        // The name field's edit ends as the window goes: the view writes it before hiding.
        QMetaObject::invokeMethod(settings_->rootObject(), "leaving");
        // A closed window gives its view, its engine and their memory back; the next opening builds
        // it anew on the tab chosen last.
        QQuickView* view = settings_;
        // The tab is read while the page pointer still stands, and the name was written above for
        // the same reason: after the two lines below, a call into the page has nothing to reach.
        if (settingsPage_) lastTab_ = settingsPage_->selected();
        settings_ = nullptr;
        settingsPage_ = nullptr;
        view->deleteLater();
        if (closed) closed();
    }
    // The base filter returns false, so the close event goes on to the view, which then hides as
    // usual.
    return QObject::eventFilter(watched, event);
}

} // namespace pelorix
