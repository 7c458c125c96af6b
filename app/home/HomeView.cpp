/*
 * Gathers the model's profile, scene, weather, pet record, collection and update state into one
 * map for the Home window, and hands the view's actions back to the model or to callbacks. Model
 * signals lead to `refresh`, which rebuilds the map and signals only when it differs from the last
 * one. The window builders below create the view, give it its image providers and context objects,
 * and load the QML last, so that these exist when it first looks for them. The helper objects are
 * direct children of the view, which is also how a later theme change finds them.
 */
#include "home/HomeView.h"

#include "home/HeroStill.h"
#include "home/HomeTogetherCard.h"
#include "platform/locale/ShownCase.h"
#include "platform/quick/GlassPlate.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/QuickView.h"
#include "platform/quick/SymbolImages.h"
#include "shell/AppModel.h"
#include "shell/Updates.h"
#include "storage/Log.h"
#include "together/TogetherRuntime.h"
#include "weather/sky/SkyView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTime>
#include <QVariantList>

#include <memory>

namespace pelorix {

namespace {

// For strings that are not to be translated, such as ids, symbols and names the user typed; texts
// of the program go through `shownText` instead.
QString homeText(const std::string& text) {
    return QString::fromStdString(text);
}

QString controlName(RowControl c) {
    switch (c) {
    case RowControl::toggle: return QStringLiteral("toggle");
    case RowControl::picker: return QStringLiteral("picker");
    case RowControl::segments: return QStringLiteral("segments");
    }
    // Reached only by a value outside the enum; the row is then drawn as a switch.
    return QStringLiteral("toggle");
}

// The worn items' ids, joined with commas (ids are letters, digits and "_").
std::string wornList(const std::vector<std::string>& outfit) {
    // The list goes into the still's address, where a comma parts the items and `&` parts the
    // fields, so an id that is not valid is left out. The separator depends on what has been
    // written so far, not on the position: if the first item is skipped, the second still starts
    // without a comma.
    std::string out;
    for (const auto& item : outfit)
        if (Identifier::isValid(item)) out += (out.empty() ? "" : ",") + item;
    return out;
}

QVariantList shownTexts(const std::vector<Text>& list) {
    QVariantList out;
    for (const Text& t : list) out << shownText(t);
    return out;
}

} // namespace

HomeView::HomeView(AppModel& model, MenuPanel::Actions actions, std::function<bool(const std::string&)> drawable,
                   QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)), drawable_(std::move(drawable)) {
    // A braced list needs entries of one type, and a signal's type includes its class. That is why
    // the signals of the model, the record and the collection are connected in separate groups.
    for (auto signal : {&AppModel::profileChanged, &AppModel::sceneChanged, &AppModel::shownChanged,
                        &AppModel::heldChanged, &AppModel::petStateChanged, &AppModel::reduceMotionChanged})
        connect(&model_, signal, this, &HomeView::refresh);
    connect(&model_.feeds(), &ModelFeeds::weatherChanged, this, &HomeView::refresh);
    for (auto signal : {&PetRecord::todayChanged, &PetRecord::growthChanged, &PetRecord::dayWithPetChanged,
                        &PetRecord::diaryLineChanged})
        connect(&model_.record(), signal, this, &HomeView::refresh);
    for (auto signal : {&ModelCollection::wardrobeChanged, &ModelCollection::claimsChanged})
        connect(&model_.collection(), signal, this, &HomeView::refresh);
    // A model without an updater is allowed: the connections are skipped and `refresh` shows a
    // greyed button.
    if (Updates* updates = model_.updates()) {
        connect(updates, &Updates::liveChanged, this, &HomeView::refresh);
        connect(updates, &Updates::availableChanged, this, &HomeView::refresh);
        connect(updates, &Updates::canCheckChanged, this, &HomeView::refresh);
    }
    // Fills the map before the view first reads it, so that its bindings never start from an empty
    // one.
    refresh();
}

void HomeView::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

// Fixes the hour the atmosphere card is worked out for; passing no value returns it to the clock.
void HomeView::pin(std::optional<double> hour) {
    hour_ = hour;
    refresh();
}

// Each card has its own key in the map, and its values come from the matching function in
// HomeParts. The mood is worked out once and shared by the hero and games cards, so the two cannot
// disagree within one look. Colours are resolved for the current theme here, which is why a theme
// change has to rebuild the map.
void HomeView::refresh() {
    const Profile& profile = model_.profile();
    const bool reduce = model_.reduceMotion();
    const Mood mood = moodOf(model_.scene(), model_.shown(), model_.held(), model_.petState());
    const auto ink = [this](const Tone& tone) { return QColor::fromRgb(tone.in(dark_)); };
    QVariantMap look;
    look["background"] = dark_ ? QColor::fromRgbF(0.105f, 0.098f, 0.092f) : QColor::fromRgbF(0.958f, 0.949f, 0.933f);

    // The masthead: the program's version and build, and the Wardrobe and Collection links.
    const MastheadLook mast =
        masthead(PELORIX_APP_VERSION, PELORIX_APP_BUILD, model_.collection().wardrobe().shown(), model_.collection().items().size());
    look["version"] = homeText(mast.version);
    look["versionSpoken"] = shownText(mast.spoken);
    // A link needs both a reason to be shown and a callback to open it. With items in the
    // collection but no `collection` callback, the link stays away instead of doing nothing when
    // clicked.
    look["links"] = QVariantMap{{"wardrobe", mast.wardrobeLink && actions_.wardrobe != nullptr},
                                {"collection", mast.collectionLink && actions_.collection != nullptr},
                                {"wardrobeText", shownText(Text::of("Wardrobe\u2026"))},
                                {"collectionText", shownText(Text::of("Collection\u2026"))}};

    // The hero card.
    const HeroLook h = hero(model_.shownName(), profile.character, model_.record().dayWithPet(), model_.record().diaryLine(),
                            model_.scene(), mood, reduce, profile.accent);
    // The picture and the drawable check use the character the growth record resolves to, while
    // the name above is worked out from the one stored in the profile.
    const std::string shownCharacter = model_.record().growth().resolve(profile.character);
    look["hero"] = QVariantMap{
        {"still", drawable_ && drawable_(shownCharacter)
                      ? QStringLiteral("image://hero/%1?s=%2&o=%3")
                            .arg(homeText(shownCharacter))
                            .arg(h.picture.saturation)
                            .arg(homeText(wornList(model_.collection().wornOutfit())))
                      : QString()},
        {"name", shownText(h.name)},
        {"day", h.day ? shownText(*h.day) : QString()},
        {"status", shownText(h.status)},
        {"diary", h.diary ? homeText(*h.diary) : QString()},
        {"placeholder", shownText(h.placeholder)},
        {"glass", ink(h.tone)},
        {"picture", QVariantMap{{"saturation", h.picture.saturation},
                                {"opacity", h.picture.opacity},
                                {"badge", homeText(h.picture.badge)},
                                {"badgeColor", h.orangeBadge ? ink(Tones::orange) : QColor(dark_ ? 0xA4A4AC : 0x68686E)},
                                {"breathes", h.picture.breathes},
                                {"snoozes", h.picture.snoozes}}}};

    // The atmosphere card: the symbol, story and hours around the sky (the sky and its readout are
    // the panel's weather look, as its card shows them).
    const double hour = hour_ ? *hour_ : QTime::currentTime().msecsSinceStartOfDay() / 3'600'000.0;
    // The hour is the pinned one or the local time as a fraction: 18:30 is 66,600,000 ms since
    // midnight, and divided by 3,600,000 that gives 18.5. The clock is read when `refresh` runs,
    // so day or night is settled at that moment.
    const AtmosphereLook a = atmosphere(model_.feeds().weatherNow(), model_.feeds().weatherStory(), profile, hour);
    look["atmosphere"] = QVariantMap{{"symbol", homeText(a.symbol)},
                                     {"multicolour", a.multicolour},
                                     {"night", a.night},
                                     {"title", shownText(Text::of("Weather"))},
                                     {"readout", shownTexts(a.readout)},
                                     {"story", shownText(a.story)},
                                     {"effect", shownText(a.effect)},
                                     {"hours", shownText(a.hours)},
                                     {"hoursApart", shownApart(shownText(a.hours))},
                                     {"setHours", shownText(Text::of("Set Hours\u2026"))},
                                     {"setHoursEnabled", static_cast<bool>(actions_.timeSettings)},
                                     {"glass", ink(skyGlass)},
                                     {"moon", ink(moonTone)}};

    // The needs and games cards (their cards are the panel's).
    const GamesLook g = homeGames(profile.character, mood);
    look["needs"] = QVariantMap{{"title", shownCapitals(shownText(sectionTitle("needs")))},
                                {"hint", shownText(Text::of("Click a card to send"))},
                                {"glass", ink(needsGlass)}};
    // An empty `pill` means that no pill is wanted; the text is filled in only while the games
    // cannot be played.
    look["games"] = QVariantMap{{"title", shownCapitals(shownText(sectionTitle("games")))},
                                {"enabled", g.enabled},
                                {"opacity", g.opacity},
                                {"pill", g.wakePill ? shownText(Text::of("Wake to play")) : QString()},
                                {"glass", ink(gamesGlass)}};

    // The behaviour card.
    QVariantList rows;
    // The row travels as its enum number and returns as the first argument of `setBehaviour`: a
    // change to the wander switch comes back as row 3 with 0 or 1. The order of the enumerators is
    // therefore part of what the view and this class agree on.
    for (const BehaviourLook& r : behaviourRows(profile))
        rows << QVariantMap{{"row", static_cast<int>(r.row)}, {"symbol", homeText(r.symbol)},  {"color", ink(r.tone)},
                            {"control", controlName(r.control)},  {"text", shownText(r.text)}, {"on", r.on},
                            {"options", shownTexts(r.options)},    {"chosen", r.chosen},         {"hairline", r.hairline},
                            {"hairlinePad", r.hairlinePad}};
    look["behaviour"] = QVariantMap{{"title", shownCapitals(shownText(Text::of("Behaviour & Schedule")))},
                                    {"all", shownText(Text::of("All Settings\u2026"))},
                                    {"allEnabled", static_cast<bool>(actions_.settings)},
                                    {"rows", rows},
                                    {"glass", ink(behaviourGlass)}};

    // The pet card; its character row is the menu panel's, offering the characters of today.
    const PetCardLook p = homePetCard(profile, model_.record().growth(), model_.collection().catalog().characters(model_.record().today()));
    QVariantList swatches;
    // Swatches come in the order of `accents`, so a swatch's position is the index that
    // `setAccent` expects.
    for (const Swatch& s : p.swatches)
        swatches << QVariantMap{{"color", QColor::fromRgb(s.colour)}, {"name", shownText(s.name)}, {"selected", s.selected}};
    QVariantList stages;
    for (const GrowthStageChoice& s : p.stages)
        stages << QVariantMap{{"id", homeText(s.id)}, {"name", shownText(s.name)}, {"selected", s.selected}};
    // `owner` tells the view whose name the field holds. It comes back in `rename`, which uses it
    // to recognise a draft begun for another character.
    look["pet"] = QVariantMap{{"title", shownCapitals(shownText(sectionTitle("pet")))},
                              {"nameLabel", shownText(Text::of("Name"))},
                              {"prompt", shownText(Text::of("Your pet's name"))},
                              {"name", homeText(model_.shownName())},
                              {"owner", homeText(p.nameOwner)},
                              {"colorLabel", shownText(Text::of("Colour"))},
                              {"swatches", swatches},
                              {"characterRow", p.characterRow},
                              {"stageLabel", shownText(Text::of("Stage"))},
                              {"stages", stages},
                              {"paceLabel", shownText(Text::of("Walking Speed"))},
                              {"paces", shownTexts(p.paces)},
                              {"pace", p.pace},
                              {"glass", ink(petGlass)},
                              {"icons", QVariantMap{{"name", ink({0xB5623E, 0xE69C7C})},
                                                    {"color", ink({0x8D56A3, 0xC99CDD})},
                                                    {"stage", ink({0xB5623E, 0xE69C7C})},
                                                    {"size", ink({0x3276B0, 0x77B6EC})},
                                                    {"pace", ink({0x5B7D38, 0x9CC273})},
                                                    {"sound", ink({0x8D56A3, 0xC99CDD})}}}};

    // The footer's update button.
    const Updates* updates = model_.updates();
    // Without an updater all three inputs are empty or false. The button then offers a check for
    // updates but is greyed, with the missing feed as its reason.
    const UpdateButtonLook u = updates ? updateButton(updates->live(), updates->canCheck(), updates->available())
                                       : updateButton(false, false, std::nullopt);
    look["update"] = QVariantMap{{"symbol", homeText(u.symbol)},
                                 {"text", shownText(u.text)},
                                 {"enabled", u.enabled},
                                 {"reason", u.reason ? shownText(*u.reason) : QString()}};

    // Several signals may arrive for one change; those that leave the map the same stop here and
    // cost the view nothing.
    if (look == look_) return;
    look_ = look;
    Q_EMIT lookChanged();
}

void HomeView::toggleShown() {
    model_.setShown(!model_.shown());
}

void HomeView::toggleHeld() {
    // A hidden pet keeps its held state: it has to be shown before it can be held or let go.
    if (!model_.shown()) return;
    model_.setHeld(!model_.held());
}

void HomeView::setBehaviour(int row, int value) {
    // The number comes from the view, so it is checked before the cast. `place` serves as the
    // upper bound because it is the last enumerator; a row added after it would be refused until
    // this bound is moved.
    if (row < 0 || row > static_cast<int>(BehaviourRow::place)) return;
    // Qualified because the member of the same name hides the free template. The template checks
    // the value for the picker and segment rows, so this method checks only the row.
    pelorix::setBehaviour(model_, static_cast<BehaviourRow>(row), value);
}

void HomeView::setAccent(int index) {
    // The negative test comes first, as the later cast to `size_t` would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(accents.size())) return;
    model_.set(&Profile::accent, accents[static_cast<std::size_t>(index)]);
}

void HomeView::setPace(int index) {
    // The indexes match the order of `paces` in `homePetCard`: 0 is normal and 1 is fast. Any
    // other number changes nothing.
    if (index == 0) model_.set(&Profile::walkPace, WalkPace::normal);
    if (index == 1) model_.set(&Profile::walkPace, WalkPace::fast);
}

// Builds the pet card again and accepts only an id found among its stages. The list of offered
// characters is left empty because it affects only the character row. With fewer than two unlocked
// stages the card has none, and every id is ignored.
void HomeView::setStage(const QString& id) {
    // Only a stage the card offers: an unlocked stage of the current character's line.
    for (const GrowthStageChoice& s : homePetCard(model_.profile(), model_.record().growth(), {}).stages)
        if (homeText(s.id) == id) model_.set(&Profile::character, s.id);
}

// Two drafts are dropped: one equal to the text the field was loaded with, and one begun for
// another pet. If the user types a name for one character and switches to another of a different
// line before it is committed, `owner` no longer matches, and the new pet keeps its name.
void HomeView::rename(const QString& draft, const QString& owner, const QString& loaded) {
    if (draft == loaded || owner.toStdString() != Growth::choice(model_.profile().character)) return;
    model_.renamePet(draft.toStdString());
}

void HomeView::openWardrobe() {
    if (actions_.wardrobe) actions_.wardrobe();
}

void HomeView::openCollection() {
    if (actions_.collection) actions_.collection();
}

void HomeView::toggleEffects() {
    model_.set(&Profile::weatherEffects, !model_.profile().weatherEffects);
}

void HomeView::checkUpdates() {
    // Checks the conditions that enable the button once more, as they may have changed since the
    // look was built.
    if (Updates* updates = model_.updates(); updates && updates->live() && updates->canCheck()) updates->checkNow();
}

void HomeView::opened() {
    // Counts one use per call under the key `menu`, then refreshes, so that the hour is current
    // each time the window appears.
    model_.feeds().count("menu");
    refresh();
}

// Builds the Home window complete but does not show it. `model` is held by reference in the
// objects and in a lambda, so it has to outlive the window; the helper objects are children of the
// view and are deleted with it.
QQuickView* makeHomeWindow(AppModel& model, MenuPanel::Actions actions, bool dark,
                           std::optional<std::filesystem::path> stage, std::function<void()> keepsakes) {
    // The QML types have to be registered before the source is loaded, or the imports that name
    // them fail.
    InfoButtonModel::registerType();
    SkyView::registerType();
    auto* view = makeQuickView(Log::Category::lifecycle, "the Home window's view did not load");
    view->setTitle(QStringLiteral("Pelorix"));
    // The engine takes ownership of an image provider, so neither of these is deleted by hand.
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    view->engine()->addImageProvider(QStringLiteral("hero"), new HeroStills(stage));
    // Captures the stage folder by value, because `HomeView` keeps this function long after the
    // builder has returned.
    const auto drawable = [stage](const std::string& character) { return stillDrawable(stage, character); };
    auto* panel = new MenuPanel(model, actions, view);
    panel->setDark(dark);
    auto* card = new HomeTogetherCard(model, {actions.pairing, std::move(keepsakes)}, view);
    card->setDark(dark);
    // Without a Together runtime the card stays unattached and shows what it shows for an empty
    // published state.
    if (TogetherRuntime* together = model.together()) card->attach(&together->controller(), together->relayConfigured());
    // `actions` is moved only here, after the panel has copied it and the card has taken its
    // pairing callback. Moving it earlier would leave those two with emptied callbacks.
    auto* home = new HomeView(model, std::move(actions), drawable, view);
    home->setDark(dark);
    // Endless animations rest while the window is closed, minimised or wholly covered, and while
    // nobody is at the computer (the pet fell asleep for it); each showing counts as a use.
    auto* seen = new WindowVisibility(view);
    // Shared between two lambdas that outlive this function: one writes the window's visibility,
    // and both need it to work out whether to animate.
    auto onScreen = std::make_shared<bool>(false);
    // Combines two conditions that change independently, so it runs after either changes. A
    // visible window with a pet asleep for idleness gives false, and waking the pet gives true
    // without a new visibility report.
    const auto motions = [panel, onScreen, &model] {
        panel->setOnScreen(*onScreen && model.petState() != PetState::asleepIdle);
    };
    // Set before `watch` is called below, so that no report is made while there is nobody to
    // receive it.
    seen->changed = [onScreen, motions](bool visible) {
        *onScreen = visible;
        motions();
    };
    // The panel is the context object, so the connection ends when the panel is deleted and the
    // lambda cannot use it afterwards.
    QObject::connect(&model, &AppModel::petStateChanged, panel, motions);
    seen->watch(view);
    // Only the change to visible counts as an opening; hiding the window is ignored.
    QObject::connect(view, &QWindow::visibleChanged, home, [home](bool shown) {
        if (shown) home->opened();
    });
    view->rootContext()->setContextProperty(QStringLiteral("panel"), panel);
    view->rootContext()->setContextProperty(QStringLiteral("home"), home);
    view->rootContext()->setContextProperty(QStringLiteral("togetherCard"), card);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setMinimumSize(QSize(HomeSize::minWidth, HomeSize::minHeight));
    view->resize(HomeSize::width, HomeSize::height);
    // Comes after the context properties are set: bindings evaluated while loading would otherwise
    // find `panel`, `home` and `togetherCard` undefined.
    view->setSource(QUrl(QStringLiteral("qrc:/home/qml/HomeWindow.qml")));
    return view;
}

// Takes over two objects from the caller: `page` becomes a child of the view and `icon`, when
// there is one, belongs to the engine. Neither may be deleted by the caller afterwards. The panel
// gets an empty set of actions here.
QQuickView* makeWelcomeWindow(AppModel& model, QObject* page, bool dark, QQuickImageProvider* icon) {
    qmlRegisterType<GlassPlate>("Pelorix.Home", 1, 0, "GlassPlate");
    auto* view = makeQuickView(Log::Category::lifecycle, "the Welcome window's view did not load");
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    if (icon) view->engine()->addImageProvider(QStringLiteral("app"), icon);
    auto* panel = new MenuPanel(model, MenuPanel::Actions{}, view);
    panel->setDark(dark);
    page->setParent(view);
    view->rootContext()->setContextProperty(QStringLiteral("panel"), panel);
    view->rootContext()->setContextProperty(QStringLiteral("page"), page);
    // The window's size is the page's own (Windows fits it to the screen's work area).
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/home/qml/WelcomeWindow.qml")));
    return view;
}

// Serves both windows: Home has all three objects, while the Welcome window has only the panel, so
// the other searches find nothing and are skipped. Only direct children are searched, so an object
// moved to another parent would no longer follow the theme.
void setHomeDark(QQuickView* window, bool dark) {
    if (!window) return;
    if (auto* panel = window->findChild<MenuPanel*>(QString(), Qt::FindDirectChildrenOnly)) panel->setDark(dark);
    if (auto* home = window->findChild<HomeView*>(QString(), Qt::FindDirectChildrenOnly)) home->setDark(dark);
    if (auto* card = window->findChild<HomeTogetherCard*>(QString(), Qt::FindDirectChildrenOnly)) card->setDark(dark);
}

} // namespace pelorix
