/*
 * Turns the state of the app model into one map of values ready to show, and passes the view's
 * clicks back to the model, the pet controller or the window callbacks. The change signals the
 * constructor connects all lead to refresh(), which rebuilds the whole map, compares it with the
 * last one and signals when the two differ. What to show (mood, symbols, tones, fractions) is
 * mostly decided by plain functions that return Text and Tone values; here these become translated
 * strings and colours of the current scheme. The click handlers leave the map alone, so a change
 * they make reaches the view through the model's signals and the next refresh. Lists in the map
 * and the handlers that take an index share one order, which has to be kept on both sides.
 */
#include "home/MenuPanel.h"

#include "platform/locale/ShownCase.h"
#include "platform/locale/ShownNumbers.h"
#include "shell/AppModel.h"
#include "shell/Updates.h"
#include "together/TogetherRuntime.h"
#include "together/views/TogetherBridge.h"
#include "together/views/TogetherScreens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QStyleHints>
#include <QTime>
#include <QVariantList>

#include <charconv>
#include <cmath>

namespace pelorix {

// A plain text is data, such as a name, and skips the translation. Otherwise the key is the
// English pattern and the lookup key in one, so a pattern without a translation comes back as it
// is and still reads well.
QString shownText(const Text& text) {
    if (text.plain) return QString::fromStdString(text.key);
    // The meaning goes in as Qt's disambiguation and takes part in the lookup: one English word
    // can have two translations. Rewording a pattern or its meaning therefore also needs the
    // translation files brought along.
    const QString pattern =
        QCoreApplication::translate("Menu", text.key.c_str(), text.meaning.empty() ? nullptr : text.meaning.c_str());
    std::vector<std::string> args = text.args;
    // Bit i of `wholes` marks argument i as a whole number: a value of 5 marks the first and the
    // third. The mask has 32 bits, and a shift by 32 or more would be undefined, hence the second
    // bound.
    for (std::size_t i = 0; i < args.size() && i < 32; ++i) {
        if (!(text.wholes & (std::uint32_t{1} << i))) continue;
        std::int64_t n = 0;
        const std::string& digits = args[i];
        // An argument is rewritten in the locale's digits only if all of it parses: "12a" stops
        // before the end, and a number too large for 64 bits reports an error. Both stay as they
        // came.
        const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (problem == std::errc() && end == digits.data() + digits.size()) args[i] = shownWholeText(n);
    }
    // Qt's line layout breaks at any space, a word joiner after it notwithstanding: a space that must
    // hold its neighbours together is shown as a no-break one.
    return QString::fromStdString(fillIn(pattern.toStdString(), args))
        .replace(QStringLiteral(" \u2060"), QStringLiteral("\u00A0"));
}

// "Bedtime off · Quiet hours" becomes two lines, split where the separator stood, spaces included.
// A line without that exact separator comes back unchanged. The copy is there because
// QString::replace works in place.
QString shownApart(const QString& line) {
    return QString(line).replace(QStringLiteral(" \u00B7 "), QStringLiteral("\n"));
}

// The number is rounded and clamped first, then written in the locale's digits, then set into a
// translated pattern: 0.426 gives 43, and 1.3 gives 100. In "%1%" the last sign is the literal
// percent sign, which a translation may move or set apart with a space.
QString shownPercent(double fraction, const QLocale& locale) {
    const QString number = shownWhole(percentNumber(fraction), locale);
    return shownText(Text::of("%1%", "A percentage in the menu (a need's level, the volume): %1 is the number; put the "
                                     "sign and any space as your language writes them",
                              {number.toStdString()}));
}

QString shownDegrees(double celsius, bool fahrenheit, const QLocale& locale) {
    const auto n = wholeDegrees(celsius, fahrenheit);
    // A temperature that is not finite shows as a dash with the degree sign, so the readout keeps
    // its shape.
    if (!n) return QStringLiteral("\u2013\u00B0");
    return shownWhole(*n, locale) + QChar(0x00B0);
}

namespace {

// A need's level as its bar shows it, in thousandths: finer than a pixel of the widest bar. Needs
// drift a little on every tick of the pet's upkeep, and each change of the look has every window
// that shows it (the Home window too, with nobody there) evaluate all its bindings on the look again.
double barLevel(double level) { return std::round(level * 1000) / 1000; }

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A shortcut's hint with the key names of the user's language ("Strg+," in German).
QString shownKeys(const std::string& keys) {
    // A button without a shortcut keeps an empty hint.
    if (keys.empty()) return {};
    // The shortcut is read in Qt's portable form, which is the same in every language, and written
    // in the platform's own. Reading it as native text would make the result depend on the
    // language of the desktop.
    return QKeySequence(qs(keys), QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

// These names are an agreement with the view: it gets them in look["page"] and look["pages"] and
// hands one back to showPage(), which compares it with this function's result. They are ids, so
// they are not translated.
QString pageName(MenuPage page) {
    switch (page) {
    case MenuPage::weather: return QStringLiteral("weather");
    case MenuPage::pet: return QStringLiteral("pet");
    case MenuPage::time: return QStringLiteral("time");
    case MenuPage::together: return QStringLiteral("together");
    }
    // Reached for a value none of the cases name; weather is also the page shownPage() falls back
    // to.
    return QStringLiteral("weather");
}

// Each part is translated by itself and joined afterwards, so the separator stays out of the
// translations. No parts give an empty string.
QString joined(const std::vector<Text>& parts, const QString& separator) {
    QStringList out;
    for (const auto& part : parts) out << shownText(part);
    return out.join(separator);
}

} // namespace

// The bridge has to exist before the first refresh, since the Together page's entries depend on
// it. It is also settled here for good: the `together` property is declared CONSTANT, so a view
// would not hear of a later change.
MenuPanel::MenuPanel(AppModel& model, Actions actions, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)) {
    // The braces hold pointers to members, which must all have one type for the loop to compile. A
    // signal with other arguments needs a connect of its own.
    for (auto signal : {&AppModel::profileChanged, &AppModel::sceneChanged, &AppModel::shownChanged,
                        &AppModel::heldChanged, &AppModel::petStateChanged, &AppModel::needsChanged,
                        &AppModel::fellBackChanged, &AppModel::menuPageChanged, &AppModel::reduceMotionChanged})
        connect(&model_, signal, this, &MenuPanel::refresh);
    for (auto signal : {&PetRecord::todayChanged, &PetRecord::growthChanged, &PetRecord::dayWithPetChanged,
                        &PetRecord::diaryLineChanged})
        connect(&model_.record(), signal, this, &MenuPanel::refresh);
    for (auto signal : {&ModelCollection::claimsChanged, &ModelCollection::wardrobeChanged})
        connect(&model_.collection(), signal, this, &MenuPanel::refresh);
    connect(&model_.feeds(), &ModelFeeds::weatherChanged, this, &MenuPanel::refresh);
    // The model may have no updater; refresh() then shows an empty update banner.
    if (Updates* updates = model_.updates()) {
        connect(updates, &Updates::liveChanged, this, &MenuPanel::refresh);
        connect(updates, &Updates::availableChanged, this, &MenuPanel::refresh);
        connect(updates, &Updates::canCheckChanged, this, &MenuPanel::refresh);
    }
    if (TogetherRuntime* together = model_.together()) {
        Together& controller = together->controller();
        // The callback captures `this`, so the handle that keeps it registered is a member and
        // goes away with the panel.
        listening_ = controller.listen([this] { refresh(); });
        // The panel is the bridge's QObject parent and deletes it, which is why a raw pointer is
        // enough. The double-click interval is read from the platform once, here.
        together_ = new TogetherBridge(controller, TogetherBridge::settingsOf(model_.profile(), together->relayConfigured()),
                                       QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    }
    // Fills the map before a view can bind to it; until then `look` is empty.
    refresh();
}

// Builds the weather page's part of the look. Without any weather the symbol still has a default,
// the kind is empty and the level is 0.
QVariantMap MenuPanel::weatherLook() const {
    const auto& now = model_.feeds().weatherNow();
    // The clock is read at each refresh, so the symbol passes from day to night with the first
    // refresh after the change.
    const QTime clock = QTime::currentTime();
    // More than half night counts as night. The share is exactly a half at 6:00 and at 19:45, so
    // both of these are still day, while 5:59 and 19:46 are night.
    const bool night = nightShare(clock.hour() + clock.minute() / 60.0) > 0.5;
    const std::string symbol = weatherSymbol(now, night);
    // Only the US system means Fahrenheit here. Qt has a separate value for the UK's imperial
    // system, and that one stays with Celsius.
    const bool fahrenheit = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    // A known place is enough to show the readout, even with no temperatures. The temperature keys
    // are added below only with a reading, so the view has to look at hasReading before it uses
    // them.
    QVariantMap readout{{"shown", now && (now->reading || now->place)},
                        {"place", now && now->place ? qs(*now->place) : QString()},
                        {"hasReading", now && now->reading}};
    if (now && now->reading) {
        const Reading& r = *now->reading;
        readout["now"] = shownDegrees(r.now, fahrenheit);
        readout["feels"] =
            shownText(Text::of("Feels like %1", {}, {shownDegrees(r.feels, fahrenheit).toStdString()}));
        readout["high"] = shownDegrees(r.high, fahrenheit);
        readout["low"] = shownDegrees(r.low, fahrenheit);
    }
    // One sentence-like line of the place, the temperature, how it feels and the high and low,
    // leaving out what is not known.
    if (now) readout["spoken"] = joined(spokenWeather(*now, fahrenheit), QStringLiteral(", "));
    return QVariantMap{{"symbol", qs(symbol)},
                       {"multicolour", multicolourSymbol(symbol)},
                       {"kind", now ? qs(std::string(rawValue(now->kind))) : QString()},
                       {"level", now ? static_cast<int>(now->level) : 0},
                       {"title", shownText(Text::of("Weather"))},
                       {"story", shownText(weatherStoryLine(model_.feeds().weatherStory()))},
                       {"button", shownText(effectButton(model_.profile().weatherEffects))},
                       {"readout", readout}};
}

QVariantMap MenuPanel::togetherLook() const {
    const Profile& profile = model_.profile();
    const TogetherRuntime* together = model_.together();
    // Without a controller there is nothing to reach a friend with: the page reads as without a relay.
    const TogetherScreens::Settings settings =
        TogetherBridge::settingsOf(profile, together && together->relayConfigured());
    // `pub` is a reference, so the empty state it falls back to needs a name and must live as long
    // as the function. As both branches are objects with a name, nothing is copied.
    const Together::Published none;
    const Together::Published& pub = together ? together->controller().published() : none;
    QString quick;
    // An empty string tells the view to show no quick control.
    switch (TogetherScreens::quickControl(settings, pub)) {
    case TogetherScreens::Quick::none: break;
    case TogetherScreens::Quick::pair: quick = QStringLiteral("pair"); break;
    case TogetherScreens::Quick::appearAway: quick = QStringLiteral("appearAway"); break;
    }
    // The play panel needs more than an active pairing state: it reaches the controller through
    // the bridge, so without a bridge it is not shown. The pair button is enabled if a pairing
    // window was handed in.
    return QVariantMap{{"title", shownText(Text::of("Together"))},
                       {"status", shownText(Text::of(std::string(TogetherScreens::statusLine(settings, pub))))},
                       {"quick", quick},
                       {"pairText", shownText(Text::of("Pair\u2026"))},
                       {"pairEnabled", static_cast<bool>(actions_.pairing)},
                       {"awayText", shownText(Text::of("Appear away"))},
                       {"away", profile.appearAway},
                       {"multiplayer", profile.multiplayer},
                       {"multiplayerText", shownText(Text::of("Multiplayer"))},
                       {"playShown", TogetherScreens::active(settings, pub) && together_ != nullptr}};
}

QObject* MenuPanel::together() const {
    return together_;
}

// The map holds colours already picked for one scheme, so a new scheme needs a whole rebuild. The
// scheme itself is in the map too, which makes the new map differ and lookChanged go out; that
// signal also notifies for `dark`.
void MenuPanel::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

// No refresh here: the look does not depend on whether the panel is on screen.
void MenuPanel::setOnScreen(bool on) {
    if (on == onScreen_) return;
    onScreen_ = on;
    Q_EMIT onScreenChanged();
}

// Counts the opening and refreshes, so that what depends on the clock, such as the night symbol,
// is right at the moment the panel appears.
void MenuPanel::opened() {
    model_.feeds().count("menu");
    // No friend's request can wait yet: the panel opens on the page the model holds.
    refresh();
}

// Qt's fromRgb ignores the alpha bits of the number, so a tone written as 0xRRGGBB comes out
// opaque.
QColor MenuPanel::ink(const Tone& tone) const {
    return QColor::fromRgb(tone.in(dark_));
}

QVariantMap MenuPanel::glass(double lift) const {
    // The namespace has to be written out: inside the class, plain `glass` would find this method.
    // The plate depends on a lift the caller passes, so it is worked out on request and is not
    // part of the look.
    const GlassLayers g = pelorix::glass(dark_, lift);
    return {{"washFrom", g.washFrom}, {"washTo", g.washTo},       {"white", g.white},
            {"borderTop", g.borderTop}, {"borderMiddle", g.borderMiddle}, {"borderTint", g.borderTint},
            {"glow", g.glow},         {"glowBlur", g.glowBlur},     {"glowOffset", g.glowOffset},
            {"shade", g.shade},       {"shadeBlur", g.shadeBlur},   {"shadeOffset", g.shadeOffset}};
}

// Works in three steps: hand the current settings to the bridge, build the new map and needs list
// from nothing, then compare and signal. Keys read back along the way, such as "secondary", must
// be set before their first use.
void MenuPanel::refresh() {
    const Profile& profile = model_.profile();
    // The bridge was made only if the model had a Together runtime, so the runtime is used here
    // without a null check. That relies on the model still having it.
    if (together_) together_->setSettings(TogetherBridge::settingsOf(profile, model_.together()->relayConfigured()));
    const bool reduce = model_.reduceMotion();
    // This one value decides the status line, the portrait, the dot, the ripple, the scene banner
    // and whether games can start, so they cannot contradict each other.
    const Mood mood = moodOf(model_.scene(), model_.shown(), model_.held(), model_.petState());
    // The accent follows the scheme; the mark uses the overload without a scheme and looks the
    // same in both.
    const QColor accent = QColor::fromRgb(Names::color(profile.accent, dark_));
    const QColor mark = QColor::fromRgb(Names::color(profile.accent));
    QVariantMap look;
    look["dark"] = dark_;
    // The window's own colours: text in three strengths, the window and its hairlines.
    look["primary"] = dark_ ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    look["secondary"] = dark_ ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    look["tertiary"] = dark_ ? QColor(0x70, 0x70, 0x78) : QColor(0x9C, 0x9C, 0xA2);
    look["window"] = dark_ ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f);
    look["reduceMotion"] = reduce;
    look["accent"] = accent;
    look["mark"] = mark;
    look["mood"] = qs(std::string(rawValue(mood)));
    look["lively"] = mood == Mood::awake && !reduce;

    // The pet card.
    const std::string shownName = model_.shownName();
    // A name given by the user is shown as typed. Only the fallback, the character's own name,
    // goes through the translation.
    look["name"] = shownName.empty() ? shownText(Names::character(profile.character)) : qs(shownName);
    look["status"] = shownText(statusText(model_.scene(), mood));
    const PortraitLook portraitLook = portrait(mood, reduce);
    // The badge's colour reads "secondary" back from the map, so this must stay below the text
    // colours. Read too early, the entry would be empty and the colour invalid.
    look["portrait"] = QVariantMap{{"saturation", portraitLook.saturation},
                                   {"opacity", portraitLook.opacity},
                                   {"badge", qs(portraitLook.badge)},
                                   {"badgeColor", mood == Mood::stopped ? ink(Tones::orange) : look["secondary"].value<QColor>()},
                                   {"breathes", portraitLook.breathes},
                                   {"snoozes", portraitLook.snoozes}};
    QColor dot;
    switch (statusDot(mood)) {
    case DotColour::green: dot = ink(Tones::awake); break;
    case DotColour::accent: dot = accent; break;
    case DotColour::orange: dot = ink(Tones::orange); break;
    case DotColour::secondary: dot = look["secondary"].value<QColor>(); break;
    }
    look["dot"] = dot;
    look["ripple"] = ripples(mood, reduce);
    const auto tile = [](const TileLook& t) {
        return QVariantMap{{"symbol", qs(t.symbol)}, {"label", shownText(t.label)}, {"on", t.on},
                           {"enabled", t.enabled}};
    };
    // The show tile comes first and the hold tile second; both depend on whether the pet is shown,
    // since a hidden pet cannot be paused or resumed.
    look["tiles"] = QVariantList{tile(showTile(model_.shown())), tile(holdTile(model_.shown(), model_.held()))};

    // Vitals.
    const Growth& growth = model_.record().growth();
    // The vitals go by the resolved id, while the name and the games go by the one in the profile.
    const std::string character = growth.resolve(profile.character);
    const VitalsLook vitalsLook = vitals(character, growth, model_.record().today());
    // A low bar drops its own tone for the warning one. The level is an empty string for a bar
    // that has none, as the health bar.
    const auto bar = [this](const VitalBarLook& b) {
        return QVariantMap{{"symbol", qs(b.symbol)},
                           {"name", shownText(b.name)},
                           {"fraction", b.fraction},
                           {"low", b.low},
                           {"color", ink(b.low ? Tones::low : b.tone)},
                           {"value", shownText(b.value)},
                           {"level", b.level ? shownText(Text::of("Lv %1", "The pet's level beside the EXP bar in the menu, as in games",
                                                                  {std::to_string(*b.level)}))
                                             : QString()}};
    };
    QVariantList bars{bar(vitalsLook.hp)};
    // A character without an experience bar leaves a list of one, so the view should go by the
    // list's length.
    if (vitalsLook.exp) bars << bar(*vitalsLook.exp);
    look["bars"] = bars;
    QVariantList cells;
    // Holds a colour for each cell earned, ten at the most; the cells still empty are not in the
    // list.
    for (const CareSource source : vitalsLook.care.cells) cells << ink(careTone(source));
    look["care"] = QVariantMap{
        {"symbol", qs(vitalsLook.care.symbol)},
        {"name", shownText(Text::of("Today", "The day's care bar in the menu: how much care the pet had today, out of a full day"))},
        {"cells", cells},
        {"value", qs(vitalsLook.care.value)},
        {"color", ink(Tones::exp)},
        {"tooltip", joined(vitalsLook.care.tooltip, QStringLiteral(" \u00B7 "))}};

    // Needs and games.
    QVariantList needs;
    // The position in this list is the index sendNeed() expects; both go by shownNeeds.
    for (const Need need : shownNeeds) {
        const NeedLook n = needCard(need, model_.needs());
        // Rounding the level keeps small drift from counting as a change: 0.50012 and 0.50048 both
        // become 0.5, and both read as 50 percent, so the list compares equal and no signal goes
        // out.
        needs << QVariantMap{{"symbol", qs(n.symbol)}, {"name", shownText(n.name)}, {"percent", shownPercent(n.level)},
                             {"level", barLevel(n.level)}, {"low", n.low},          {"color", ink(n.tone)}};
    }
    look["needHint"] =
        shownText(Text::of("Send it there now", "Tooltip on a need's bar in the menu: a click sends the pet to that scene"));
    QVariantList games;
    // The order is that of soloGames() for the profile's character, the same list playGame() takes
    // its index from.
    for (const GameLook& g : gameCards(profile.character))
        games << QVariantMap{{"symbol", qs(g.symbol)}, {"name", shownText(g.name)}, {"hint", shownText(g.hint)}};
    look["games"] = games;
    // The same condition as the check in playGame(); keep the two together.
    look["gamesEnabled"] = mood == Mood::awake;
    look["gameColor"] = ink(Tones::play);
    look["titles"] = QVariantMap{{"needs", shownCapitals(shownText(sectionTitle("needs")))},
                                 {"games", shownCapitals(shownText(sectionTitle("games")))},
                                 {"pet", shownCapitals(shownText(sectionTitle("pet")))}};
    // The "How it works" cards beside the section titles and the vitals.
    const auto card = [this](HelpTopic topic) {
        const HelpCard c = helpCard(topic);
        QVariantList rows;
        for (const HelpRow& row : c.rows) rows << QVariantMap{{"symbol", qs(row.symbol)}, {"text", shownText(row.text)}};
        return QVariantMap{{"title", shownText(c.title)},
                           {"tone", QColor::fromRgb(c.tone.in(dark_))},
                           {"symbol", qs(c.symbol)},
                           {"rows", rows},
                           {"label", shownText(infoButtonLabel())}};
    };
    // The view finds a card by its key. The topics touch, carry and sleep have cards as well but
    // are not part of this map.
    look["help"] = QVariantMap{{"needs", card(HelpTopic::needs)},
                               {"games", card(HelpTopic::games)},
                               {"pet", card(HelpTopic::pet)},
                               {"grow", card(HelpTopic::grow)},
                               {"together", card(HelpTopic::together)}};

    // Banners.
    look["sceneBanner"] = mood == Mood::stopped;
    look["sceneText"] = shownText(Text::of("The scene is off until you start it."));
    look["sceneButton"] = shownText(Text::of("Start the Scene"));
    look["orange"] = ink(Tones::orange);
    look["fellBack"] = model_.fellBack();
    look["fellBackText"] = shownText(Text::of("The character you picked is no longer offered, so the fox is back."));
    const Updates* updates = model_.updates();
    // Without an updater a default banner stands in, so the map has the same keys either way.
    const UpdateBannerLook banner = updates ? updateBanner(updates->live(), updates->available(), updates->placement(),
                                                           updates->canCheck())
                                            : UpdateBannerLook{};
    // The version and the advice to move the app are independent: each may be missing, and is then
    // an empty string.
    look["update"] = QVariantMap{{"shown", banner.shown},
                                 {"symbol", qs(banner.symbol)},
                                 {"version", banner.version ? shownText(*banner.version) : QString()},
                                 {"move", banner.move ? shownText(*banner.move) : QString()},
                                 {"moveSecondary", banner.moveSecondary},
                                 {"button", banner.button},
                                 {"buttonEnabled", banner.buttonEnabled},
                                 {"buttonText", shownText(Text::of("Update\u2026"))}};

    // The pet section.
    QVariantList sizes;
    // The position in this list is the index setSize() takes.
    for (const SizeSegment& s : sizeRuler(profile.size))
        sizes << QVariantMap{{"name", shownText(s.name)}, {"side", s.markSide}, {"scale", s.markScale},
                             {"selected", s.selected}};
    look["sizes"] = sizes;
    look["sizeLabel"] = shownText(Text::of("Size"));
    // A Collection character not taken yet is earned in the Collection first, never picked here.
    std::vector<std::string> offered;
    // A character that is no Collection item is offered at once; one that is must have been taken.
    // The test for a missing item has to come first, as the second half dereferences it.
    for (const std::string& id : model_.collection().catalog().characters(model_.record().today()))
        if (const auto item = PetCollection::item(id); !item || model_.collection().standing(*item).kind == PetCollection::Standing::Kind::taken)
            offered.push_back(id);
    QVariantList chips;
    for (const CharacterChip& c : characterChips(offered, profile.character))
        chips << QVariantMap{{"id", qs(c.id)}, {"name", shownText(c.name)}, {"selected", c.selected}};
    look["characters"] = chips;
    // A link needs both something to show and a window to open; with either missing it stays away.
    look["links"] = QVariantMap{{"wardrobe", model_.collection().wardrobe().shown() && actions_.wardrobe != nullptr},
                                {"collection", !model_.collection().items().empty() && actions_.collection != nullptr},
                                {"wardrobeText", shownText(Text::of("Wardrobe\u2026"))},
                                {"collectionText", shownText(Text::of("Collection\u2026"))}};
    const SoundLook sound = soundRow(profile.sound, profile.volume);
    // The slider's position and the percentage are both clamped, so a stored volume outside 0 to 1
    // cannot push the slider off its track.
    look["sound"] = QVariantMap{{"symbol", qs(sound.symbol)},
                                {"dim", sound.dim},
                                {"label", shownText(sound.label)},
                                {"enabled", sound.sliderEnabled},
                                {"percent", shownPercent(model_.profile().volume)},
                                {"volume", clampedFraction(profile.volume)},
                                {"volumeLabel", shownText(Text::of("Volume"))}};

    // Pages.
    const MenuPage shown = shownPage(model_.menuPage());
    look["page"] = pageName(shown);
    QVariantList pages;
    // The chip is marked by the page really shown, not by the one stored in the model: the stored
    // page may have no chip.
    for (const MenuPage page : chipPages) {
        const PageLook p = pageLook(page);
        pages << QVariantMap{{"page", pageName(page)},
                             {"title", shownText(p.title)},
                             {"symbol", qs(p.symbol)},
                             {"color", ink(p.tone)},
                             {"selected", page == shown}};
    }
    look["pages"] = pages;

    // The weather page: the feed's readout over the sky, its symbol and the day's story.
    look["weather"] = weatherLook();
    look["together"] = togetherLook();
    // The time page.
    const auto diary = model_.record().diaryLine();
    // The hours come in two forms, one line and one line per half, and the view takes the one that
    // fits.
    look["day"] = QVariantMap{{"title", shownText(dayTitle(model_.record().dayWithPet()))},
                              {"diary", diary ? qs(*diary) : QString()},
                              {"hours", shownText(Names::hoursLine(profile))},
                              {"hoursApart", shownApart(shownText(Names::hoursLine(profile)))},
                              {"button", shownText(Text::of("Set Hours\u2026"))},
                              {"buttonEnabled", static_cast<bool>(actions_.timeSettings)}};

    // The footer's four rows, widest first.
    // A window not built into this program leaves its button dimmed.
    const std::array<bool, 4> usable{static_cast<bool>(actions_.settings), static_cast<bool>(actions_.help),
                                     static_cast<bool>(actions_.feedback), static_cast<bool>(actions_.quit)};
    QVariantList rows;
    // Each choice yields the same four buttons with more or fewer words and key hints, so the view
    // can pick a row by its width.
    for (const FooterRowChoice& choice : footerRows) {
        QVariantList buttons;
        // Starts over for each row. `usable` follows the order in which the buttons are returned:
        // settings, help, feedback, quit.
        std::size_t at = 0;
        for (const FooterButton& b : pelorix::footer(choice))
            buttons << QVariantMap{{"symbol", qs(b.symbol)}, {"text", shownText(b.text)}, {"keys", shownKeys(b.keys)},
                                   {"word", b.word},       {"tooltip", shownText(b.tooltip)},
                                   {"enabled", usable[at++]}};
        // The explicit QVariant keeps the row as one nested element. Appending the list itself
        // would pour its buttons into `rows` and lose the row borders.
        rows << QVariant(buttons);
    }
    look["footer"] = rows;

    // The needs are compared apart from the look, so a drifting need signals only the bindings on
    // the needs. In both cases the new value is stored before the signal, because handlers read it
    // back at once.
    if (needs != needs_) {
        needs_ = needs;
        Q_EMIT needsChanged();
    }
    if (look == look_) return;
    look_ = look;
    Q_EMIT lookChanged();
}

// The index comes from QML, so it is checked here; a bad one, or a model without a pet controller,
// does nothing.
void MenuPanel::sendNeed(int index) {
    if (index < 0 || index >= static_cast<int>(shownNeeds.size())) return;
    if (PetCards* pet = model_.pet()) pet->sendNeed(shownNeeds[static_cast<std::size_t>(index)]);
}

void MenuPanel::playGame(int index) {
    const Profile& profile = model_.profile();
    // Checked again at the click, as the mood may have changed since the view was last drawn.
    if (moodOf(model_.scene(), model_.shown(), model_.held(), model_.petState()) != Mood::awake) return;
    const auto games = soloGames(profile.character);
    if (index < 0 || index >= static_cast<int>(games.size())) return;
    if (PetCards* pet = model_.pet()) pet->playGame(games[static_cast<std::size_t>(index)]);
}

void MenuPanel::setSize(int index) {
    // The order must match sizeRuler(), whose segments give the view its indices.
    static constexpr std::array<PetSize, 3> sizes{PetSize::small, PetSize::normal, PetSize::large};
    if (index < 0 || index >= static_cast<int>(sizes.size())) return;
    model_.set(&Profile::size, sizes[static_cast<std::size_t>(index)]);
}

void MenuPanel::choose(const QString& id) {
    model_.choose(id.toStdString());
}

void MenuPanel::toggleSound() {
    model_.set(&Profile::sound, !model_.profile().sound);
}

void MenuPanel::setVolume(double value) {
    // Snaps to steps of 5 percent: 0.41 is 8.2 steps, rounds to 8 and is stored as 0.4.
    model_.set(&Profile::volume, steppedVolume(value));
}

// The sample sound waits for the release, so dragging the slider through many values plays it once
// at the end.
void MenuPanel::volumeReleased() {
    if (PetCards* pet = model_.pet()) pet->playChirp("happy");
}

// The reverse of pageName(), over the pages that have a chip. An unknown name matches none and
// leaves the page as it is.
void MenuPanel::showPage(const QString& page) {
    for (const MenuPage p : chipPages)
        if (pageName(p) == page) model_.setMenuPage(p);
}

void MenuPanel::toggleShown() {
    model_.setShown(!model_.shown());
}

void MenuPanel::toggleHeld() {
    // While the pet is hidden the hold stays as it is, in keeping with the tile, which is disabled
    // then.
    if (!model_.shown()) return;
    model_.setHeld(!model_.held());
}

void MenuPanel::startScene() {
    model_.startScene();
}

void MenuPanel::toggleEffects() {
    model_.set(&Profile::weatherEffects, !model_.profile().weatherEffects);
}

void MenuPanel::checkUpdates() {
    if (Updates* updates = model_.updates()) updates->checkNow();
}

void MenuPanel::setHours() {
    // Calling an empty std::function throws, so each window callback is tested before the call.
    if (actions_.timeSettings) actions_.timeSettings();
}

void MenuPanel::footer(int index) {
    // Pointers spare copying the callbacks. The order is that of the footer's buttons and of
    // `usable` in refresh(); a button moved in one place has to move in all three.
    const std::array<const std::function<void()>*, 4> actions{&actions_.settings, &actions_.help, &actions_.feedback,
                                                              &actions_.quit};
    if (index < 0 || index >= static_cast<int>(actions.size())) return;
    if (const auto& action = *actions[static_cast<std::size_t>(index)]) action();
}

void MenuPanel::openCollection() {
    if (actions_.collection) actions_.collection();
}

void MenuPanel::openWardrobe() {
    if (actions_.wardrobe) actions_.wardrobe();
}

void MenuPanel::openPairing() {
    if (actions_.pairing) actions_.pairing();
}

void MenuPanel::toggleAppearAway() {
    model_.set(&Profile::appearAway, !model_.profile().appearAway);
}

void MenuPanel::toggleMultiplayer() {
    model_.set(&Profile::multiplayer, !model_.profile().multiplayer);
}

} // namespace pelorix
