/*
 * Builds the state of the collection window as one QVariantMap for the QML, which knows the page
 * as panel, and carries the window's clicks back to the model. Signals from the model, the pet
 * record, the collection and the tabs lead to refresh(), which gathers colours, words and
 * character cards, adds the wardrobe through wardrobeLook(), and signals only when the map
 * differs. The page keeps what belongs to one window: the filter, a naming under way, gift boxes
 * being opened, and what each wardrobe button said. Two factories make the view, one for browsing
 * and one for naming a carried character.
 */
#include "collection/views/CollectionPage.h"

#include "home/MenuPanel.h"
#include "petlife/Growth.h"
#include "platform/locale/ShownNumbers.h"
#include "platform/quick/GlassPlate.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/QuickView.h"
#include "platform/quick/SymbolImages.h"
#include "shell/AppModel.h"
#include "shell/Windows.h"
#include "storage/Log.h"

#include <QColor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <QVariantList>

#include <cmath>

namespace pelorix {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// fromRgb() ignores the top byte of c, so the opacity comes from alpha alone: 0x112233 with 0.5 is
// that colour half see-through.
QColor rgb(std::uint32_t c, double alpha = 1) {
    QColor colour = QColor::fromRgb(c);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// "CollectionFox" gives qrc:/pictures/CollectionFox.png; an absent name gives an empty string, not
// a path.
QString picture(const std::optional<std::string>& name) {
    return name ? QStringLiteral("qrc:/pictures/") + text(*name) + QStringLiteral(".png") : QString();
}

QVariantMap standingMap(const StandingLook& s) {
    return {{"symbol", text(s.symbol)}, {"caption", shownText(s.caption)}, {"enabled", s.enabled}};
}

// Rounds down, not to the nearest: 0.9997 is sent as 0.999, where rounding to the nearest would
// already give 1.
QVariantMap hoursMap(const HoursLook& h) {
    // The bar moves on every second with the fox; in thousandths (a fifth of a pixel of the widest
    // card) a second that shows nothing new changes nothing, and the bar is full only when done.
    return {{"line", shownText(h.line)}, {"fraction", std::floor(h.fraction * 1000.0) / 1000.0}};
}

// A level count that is not known is shown as a dash, so the row keeps its place and does not read
// as zero.
QVariantMap factsMap(const FactsLook& f) {
    return {{"levelsLabel", shownText(Text::of("Total levels"))},
            {"levels", f.levels ? shownWhole(*f.levels) : QStringLiteral("\u2013")},
            {"soundLabel", shownText(Text::of("Sound effects"))},
            {"soundSymbol", text(f.soundSymbol)},
            {"sound", shownText(f.sound)}};
}

} // namespace

CollectionPage::CollectionPage(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs, bool dark, QObject* parent)
    : QObject(parent), model_(model), wardrobeOnly_(wardrobeOnly), tabs_(tabs), dark_(dark) {
    // One braced list takes a single pointer type, so a signal of another class, or one with other
    // arguments, needs a connect of its own.
    for (auto signal : {&AppModel::profileChanged, &AppModel::reduceMotionChanged, &AppModel::petStateChanged,
                        &AppModel::sceneChanged})
        connect(&model_, signal, this, &CollectionPage::refresh);
    for (auto signal : {&PetRecord::foxSecondsChanged, &PetRecord::todayChanged})
        connect(&model_.record(), signal, this, &CollectionPage::refresh);
    for (auto signal : {&ModelCollection::claimsChanged, &ModelCollection::wardrobeChanged})
        connect(&model_.collection(), signal, this, &CollectionPage::refresh);
    if (tabs_) connect(tabs_, &CollectionTabs::selectedChanged, this, &CollectionPage::refresh);
    // press() and drawn() both read this clock, so their times can be set against each other.
    clock_.start();
    // Fills look_ at once: the factories load the QML after making the page, and its first
    // bindings then find a complete map.
    refresh();
}

void CollectionPage::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

// The wardrobe is tab 1 and the characters tab 0, the numbering refresh() reads back; a word other
// than "wardrobe" leads to the characters. A page without tabs ignores the call.
void CollectionPage::showTab(const QString& tab) {
    if (tabs_) tabs_->setSelected(tab == QLatin1String("wardrobe") ? 1 : 0);
}

void CollectionPage::choose(const QString& character) {
    model_.choose(character.toStdString());
}

// Opens the naming and claims nothing yet; that is left to finishName(). The standing is asked
// again here because the window may show an older state, and a line that is unknown or not ready
// is ignored.
void CollectionPage::take(const QString& line) {
    for (const CollectionItem& item : model_.collection().items())
        if (text(item.line) == line && model_.collection().standing(item).kind == PetCollection::Standing::Kind::ready) {
            naming_ = item.line;
            refresh();
            return;
        }
}

// Ends a naming in one of two ways. A window with closeCarried_ set gives the name to the item
// through name() and closes; elsewhere claim() takes the item and its name together. Text that
// NameDraft refuses leaves the naming open and changes nothing.
void CollectionPage::finishName(const QString& name) {
    if (!naming_) return;
    const std::string typed = name.toStdString();
    if (!NameDraft::canFinish(typed)) return;
    // Copied, because naming_ is emptied below before the line is looked up.
    const std::string line = *naming_;
    if (closeCarried_) {
        naming_.reset();
        if (const auto item = PetCollection::item(line)) model_.collection().name(*item, NameDraft::kept(typed));
        // The callback may close the window that owns this page, so no member is touched after it.
        closeCarried_();
        return;
    }
    // Emptied before claim(): should the claim signal a change at once, the refresh it causes
    // already shows the naming as closed.
    naming_.reset();
    for (const CollectionItem& item : model_.collection().items())
        if (item.line == line) model_.collection().claim(item, NameDraft::kept(typed));
    refresh();
}

// In the window from makeNamingWindow() a cancel also clears the collection's unnamed carried item
// and closes the window. Elsewhere it ends the page's own naming and leaves the collection
// untouched.
void CollectionPage::cancelName() {
    if (closeCarried_) {
        model_.collection().setUnnamedCarried(std::nullopt);
        closeCarried_();
        return;
    }
    naming_.reset();
    refresh();
}

// Uses the same NameDraft rule as finishName(), so a name shown ahead agrees with the one that is
// stored.
QString CollectionPage::keptName(const QString& typed) const {
    return text(NameDraft::kept(typed.toStdString()));
}

bool CollectionPage::canFinish(const QString& typed) const {
    return NameDraft::canFinish(typed.toStdString());
}

// Each chip holds in sets the whole filter that pressing it leads to, worked out from the filter
// in force, so there is nothing to combine here. An id that matches no chip leaves the filter as
// it was.
void CollectionPage::filter(const QString& chip) {
    for (const FilterChip& c : filterChips(model_.collection().wardrobe(), filter_))
        if (text(c.id) == chip) {
            filter_ = c.sets;
            refresh();
            return;
        }
}

// Each button says what it does, whatever the outfit became since the window last drew it (another
// window, a second click): a piece already worn stays on, one already off stays off.
void CollectionPage::wear(const QString& id) {
    const Wardrobe::Item* item = model_.collection().wardrobe().item(id.toStdString());
    if (!item || model_.collection().worn(item->slot) == item->id) return;
    model_.collection().wear(item->id, item->slot);
}

void CollectionPage::takeOff(const QString& id) {
    const Wardrobe::Item* item = model_.collection().wardrobe().item(id.toStdString());
    // Another piece may have taken the slot since: if B has replaced A there, taking off A must
    // leave B on.
    if (!item || model_.collection().worn(item->slot) != item->id) return;
    model_.collection().wear(std::nullopt, item->slot);
}

// Acts on what the button said on screen and not on what the model would make it say now. The aim
// kept for the item receives the time of the press and picks the action; wear() and takeOff() then
// check the outfit once more. An id without an aim is ignored.
void CollectionPage::press(const QString& id) {
    const auto aim = aims_.find(id.toStdString());
    if (aim == aims_.end()) return;
    // The style hint is in milliseconds and the aims count in seconds: an interval of 400 gives
    // 0.4. The clock's reading is divided in the same way.
    const double moment = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    switch (aim->second.aimed(clock_.elapsed() / 1000.0, moment)) {
    case ButtonAim::Action::wear: wear(id); return;
    case ButtonAim::Action::takeOff: takeOff(id); return;
    case ButtonAim::Action::openGift:
        if (const Wardrobe::Pack* pack = model_.collection().wardrobe().pack(aim->first)) openGift(text(pack->id));
        return;
    }
}

// Tells each aim when a frame reached the screen. refresh() only hands over a new action; until a
// frame has followed, the user cannot have read it. Connected by makeWindow() to the view's frame
// signal.
void CollectionPage::drawn() {
    const double now = clock_.elapsed() / 1000.0;
    for (auto& [id, aim] : aims_) aim.drawn(now);
}

void CollectionPage::takeAllOff() {
    model_.collection().takeAllOff();
}

// Keeps one box for each pack in gifts_, so its phase lasts from one refresh() to the next. The
// profile is asked first, since the gift may have been opened elsewhere, and a box it counts as
// opened is brought up to date before the press is judged. A press the box refuses changes
// nothing.
void CollectionPage::openGift(const QString& pack) {
    const std::string id = pack.toStdString();
    const auto& opened = model_.profile().giftsOpened;
    const bool already = std::find(opened.begin(), opened.end(), id) != opened.end();
    // An existing box is kept with its phase; the starting value from the profile counts only for
    // a pack pressed for the first time here.
    GiftOpening& box = gifts_.try_emplace(id, GiftOpening::of(already)).first->second;
    if (already) box.opened();
    if (!box.press(model_.reduceMotion())) return;
    model_.collection().openGift(id);
    if (box.phase == GiftOpening::Phase::opening) {
        QPointer<CollectionPage> self(this);
        // Captures the id and finds the box again when the time is up, instead of holding a
        // reference into gifts_ across the wait.
        QTimer::singleShot(static_cast<int>(GiftOpening::waitSeconds * 1000), this, [self, id] {
            if (!self) return;
            if (auto found = self->gifts_.find(id); found != self->gifts_.end()) found->second.waited();
            self->refresh();
        });
    }
    // Shows the press at once; with an opening under way, the timer above refreshes a second time
    // when it ends.
    refresh();
}

// Makes the wardrobe's part of the look from the model and the page's filter_, dark_ and gifts_,
// changing none of them. The accent is passed in by refresh(), so worn cards and pack colours
// follow the same accent as the rest of the window.
QVariantMap CollectionPage::wardrobeLook(const QColor& accent) const {
    const Wardrobe& wardrobe = model_.collection().wardrobe();
    const Profile& profile = model_.profile();
    const Outfit worn = model_.collection().wornOutfit();
    QVariantMap w;
    w["title"] = shownText(Text::of("Wardrobe"));
    w["subtitle"] = shownText(Text::of("Every item fits every character."));
    w["character"] = shownText(Names::character(Growth::choice(profile.character)));
    w["wearing"] = shownText(Text::of("Wearing"));
    w["nothing"] = shownText(Text::of("Nothing worn right now"));
    w["takeAllOff"] = shownText(Text::of("Take All Off"));
    w["takeOff"] = shownText(Text::of("Take Off"));
    QVariantList chips;
    // Made from the outfit and not from the filter, so a worn piece keeps its chip while the grid
    // hides its card.
    for (const WornChip& c : wornChips(wardrobe, worn))
        chips << QVariantMap{{"id", text(c.id)}, {"slot", text(std::string(rawValue(c.slot)))},
                             {"name", shownText(c.name)}, {"icon", picture(c.icon)}};
    w["worn"] = chips;
    QVariantList filters;
    for (const FilterChip& c : filterChips(wardrobe, filter_))
        filters << QVariantMap{{"id", text(c.id)}, {"title", shownText(c.title)}, {"symbol", text(c.symbol)},
                               {"chosen", c.chosen}};
    w["filters"] = filters;
    w["packsShown"] = showsPacks(wardrobe, filter_);
    const QColor blue = QColor::fromRgb(CollectionPalette::wardrobeBlue.in(dark_));
    w["blue"] = blue;
    QVariantList items;
    for (const Wardrobe::Item& item : visibleItems(wardrobe, filter_)) {
        // refresh() takes its aims from this same function, so the word on a button and the action
        // press() goes by follow one rule.
        const WardrobeCardLook c = wardrobeCard(wardrobe, item, worn, profile.giftsOpened);
        items << QVariantMap{{"id", text(item.id)},
                             {"slot", shownText(c.slot)},
                             {"standing", c.standing ? shownText(*c.standing) : QString()},
                             {"name", shownText(c.name)},
                             {"icon", picture(c.icon)},
                             {"worn", c.worn},
                             {"action", c.action == WardrobeCardLook::Action::openGift ? QStringLiteral("gift")
                                        : c.action == WardrobeCardLook::Action::takeOff ? QStringLiteral("takeOff")
                                                                                         : QStringLiteral("wear")},
                             {"button", shownText(c.button)},
                             {"pack", c.giftPack ? text(*c.giftPack) : QString()},
                             {"tint", c.worn ? accent : blue}};
    }
    w["items"] = items;
    // Every badge a card may carry, whichever piece is worn and whatever is filtered: the cards are
    // made wide enough for a slot's badge and a standing badge on one line, so wearing a piece never
    // changes the grid.
    QStringList slotNames;
    // Each slot name is taken once, in the order of its first appearance.
    for (const Wardrobe::Item& item : visibleItems(wardrobe, WardrobeFilter{}))
        if (const QString slot = shownText(wardrobeCard(wardrobe, item, worn, profile.giftsOpened).slot); !slotNames.contains(slot))
            slotNames << slot;
    w["slotBadges"] = slotNames;
    w["standingBadges"] = QStringList{shownText(Text::of("Wearing")), shownText(Text::of("Gift"))};
    QVariantList packs;
    // rgb() carries the opacity in its top byte; the mask leaves the colour alone, so 0xFF336699
    // becomes 0x336699.
    const std::uint32_t accentRgb = accent.rgb() & 0xFFFFFF;
    for (const Wardrobe::Pack& pack : wardrobe.packs) {
        const PackCardLook p = packCard(wardrobe, pack, worn, profile.giftsOpened);
        const PackColors colours = packColors(pack.id, accentRgb);
        const auto opening = gifts_.find(pack.id);
        // A pack not yet pressed in this window has no box and counts as not opening.
        const bool inFlight = opening != gifts_.end() && opening->second.phase == GiftOpening::Phase::opening;
        QVariantList tiles;
        for (const PackTileLook& t : p.tiles)
            tiles << QVariantMap{{"id", text(t.id)},     {"name", shownText(t.name)}, {"icon", picture(t.icon)},
                                 {"gift", t.gift},       {"wearable", t.wearable},    {"worn", t.worn},
                                 {"badge", text(t.badge)}, {"action", t.action ? shownText(*t.action) : QString()},
                                 {"button", t.button}};
        packs << QVariantMap{{"id", text(p.id)},
                             {"title", shownText(p.title)},
                             {"subtitle", shownText(p.subtitle)},
                             {"gift", p.gift ? text(*p.gift) : QString()},
                             {"giftName", p.gift ? shownText(Names::item(*p.gift)) : QString()},
                             {"giftIcon", p.gift ? picture(Names::itemIcon(*p.gift)) : QString()},
                             // The gift is the profile's at the press; the box shows its opening a moment.
                             {"open", p.open && !inFlight},
                             {"opening", inFlight},
                             {"complete", p.complete},
                             {"goal", shownText(p.goal)},
                             {"count", shownText(p.count)},
                             {"fraction", p.fraction},
                             {"deep", rgb(colours.deep, colours.deepAlpha)},
                             {"bright", rgb(colours.bright)},
                             {"glow", rgb(colours.glow)},
                             {"tiles", tiles}};
    }
    w["packs"] = packs;
    w["giftInvite"] = shownText(Text::of("A gift for you"));
    w["openGift"] = shownText(Text::of("Open the Gift"));
    w["giftWord"] = shownText(Text::of("Gift"));
    return w;
}

// Rebuilds the whole look from the model instead of patching parts, so it may be called after a
// change of any sort and in any order. The button aims are brought up to date first and regardless
// of the comparison at the end, which decides just whether the QML hears of a new look.
void CollectionPage::refresh() {
    const Profile& profile = model_.profile();
    {
        const Wardrobe& wardrobe = model_.collection().wardrobe();
        const Outfit worn = model_.collection().wornOutfit();
        // Goes through the whole wardrobe and not just the filtered items, so a card brought back
        // by another filter already has its aim.
        for (const Wardrobe::Item& item : wardrobe.items) {
            const ButtonAim::Action action = wardrobeCard(wardrobe, item, worn, profile.giftsOpened).action;
            // What a window shows first is what its buttons said all along.
            const auto [aim, fresh] = aims_.try_emplace(item.id, ButtonAim{action, std::nullopt, std::nullopt});
            if (!fresh) aim->second.show(action);
        }
    }
    const bool reduce = model_.reduceMotion();
    const Mood mood = moodOf(model_.scene(), model_.shown(), model_.held(), model_.petState());
    const QColor accent = QColor::fromRgb(Names::color(profile.accent, dark_));
    QVariantMap look;
    look["dark"] = dark_;
    look["primary"] = dark_ ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    look["secondary"] = dark_ ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    look["window"] = dark_ ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f);
    look["reduceMotion"] = reduce;
    look["accent"] = accent;
    // Asked without dark_, so the mark keeps one colour in both appearances while the accent may
    // change.
    look["mark"] = QColor::fromRgb(Names::color(profile.accent));
    look["mood"] = text(std::string(rawValue(mood)));
    const PortraitLook portraitLook = portrait(mood, reduce);
    // Reads secondary back from the map, so that key must be set above: look[] on a missing key
    // would insert an empty value.
    look["portrait"] = QVariantMap{{"saturation", portraitLook.saturation}, {"opacity", portraitLook.opacity},
                                   {"badge", text(portraitLook.badge)},      {"badgeColor", look["secondary"]},
                                   {"breathes", portraitLook.breathes},      {"snoozes", portraitLook.snoozes}};
    look["exp"] = QColor::fromRgb(Tones::exp.in(dark_));

    const Wardrobe& wardrobe = model_.collection().wardrobe();
    // The tab asked for and the tab on show may differ, as shownTab() also looks at the wardrobe
    // before it settles. Without tabs the characters are asked for.
    const CollectionTab selected = tabs_ && tabs_->selected() == 1 ? CollectionTab::wardrobe : CollectionTab::characters;
    look["tab"] = shownTab(selected, wardrobe) == CollectionTab::wardrobe ? QStringLiteral("wardrobe") : QStringLiteral("characters");
    look["tabsShown"] = wardrobe.shown();
    look["title"] = shownText(Text::of("Collection"));
    // The header's line says what the tab on show holds.
    look["subtitle"] = look["tab"] == QStringLiteral("wardrobe") ? shownText(Text::of("Every item fits every character."))
                                                                : shownText(Text::of("The characters you have and can take"));
    look["tabCharacters"] = shownText(Text::of("Characters"));
    look["tabWardrobe"] = shownText(Text::of("Wardrobe"));
    look["desktopName"] = shownText(Names::character(Growth::choice(profile.character)));
    look["onDesktop"] = shownText(Text::of("On your desktop"));

    // The characters grid: the fox, the Collection's items, the characters to come, the request.
    QVariantList cards;
    const FoxCardLook fox = foxCard(profile.character, model_.record().foxSeconds());
    // The kind of a card, one of fox, item, coming or custom, settles which other keys it carries;
    // button and enabled, for example, are absent from the coming and custom cards.
    cards << QVariantMap{{"kind", "fox"},
                         {"pill", shownText(Text::of("With you"))},
                         {"picture", picture(std::string("CollectionFox"))},
                         {"facts", factsMap(facts(std::string("fox")))},
                         {"name", shownText(fox.name)},
                         {"with", shownText(fox.with)},
                         {"button", shownText(fox.button.text)},
                         {"enabled", fox.button.enabled},
                         {"character", "fox"}};
    for (const CollectionItem& item : model_.collection().items()) {
        const PetCollection::Standing standing = model_.collection().standing(item);
        const ItemCardLook c = itemCard(item, standing, model_.collection().claims().claim(item.line), profile.character);
        QVariantMap card{{"kind", "item"},
                         {"line", text(item.line)},
                         {"pill", shownText(Text::of("First special character"))},
                         {"yours", c.yours},
                         {"yoursText", shownText(Text::of("Yours"))},
                         {"picture", picture(std::string("CollectionDragon"))},
                         {"facts", factsMap(facts(item.line))},
                         {"name", shownText(c.name)},
                         {"character", text(item.line)}};
        // Optional parts are added only when they exist, so a missing key means that the card has
        // no such part.
        if (c.hours) card["hours"] = hoursMap(*c.hours);
        if (c.standingButton) card["standing"] = standingMap(*c.standingButton);
        if (c.idLine) card["idLine"] = shownText(*c.idLine);
        if (c.button) {
            card["button"] = shownText(c.button->text);
            card["enabled"] = c.button->enabled;
        }
        cards << card;
    }
    for (const UpcomingCharacter& coming : PetCollection::upcoming())
        cards << QVariantMap{{"kind", "coming"},
                             // Not drawn yet: an outline stands in for the picture of that name.
                             {"silhouette", text(comingPicture(coming.id))},
                             {"facts", factsMap(facts(std::nullopt))},
                             {"name", shownText(Names::character(coming.id))},
                             {"standing", standingMap(comingSoonStanding())}};
    cards << QVariantMap{{"kind", "custom"},
                         {"pill", shownText(Text::of("Custom 3D"))},
                         {"facts", factsMap(facts(std::nullopt))},
                         {"name", shownText(Text::of("Request Your Own 3D Interactive Model"))},
                         {"line", shownText(Text::of("Bring your own character to your desktop"))},
                         {"standing", standingMap(comingSoonStanding())}};
    look["cards"] = cards;

    look["naming"] = naming_.has_value();
    // Tells the naming of a carried character from a claim made in the collection; the note under
    // the name differs with it.
    look["carried"] = closeCarried_ != nullptr;
    look["nameTitle"] = shownText(Text::of("Give your dragon a name"));
    look["namePrompt"] = shownText(Text::of("Your dragon's name"));
    look["nameLabel"] = shownText(Text::of("Name"));
    look["nameNote"] = closeCarried_ ? shownText(Text::of("Your dragon is yours to keep. It now has an id of its own, kept on this computer only."))
                                     : shownText(Text::of("It also gets an id of its own, kept on this computer only."));
    look["cancel"] = shownText(Text::of("Cancel"));
    look["nameIt"] = shownText(Text::of("Name It"));
    look["hatchling"] = picture(std::string("CollectionHatchling"));

    // Nested in the same map, so a change in the wardrobe alone also counts as a difference in the
    // comparison below.
    look["wardrobe"] = wardrobeLook(accent);
    // A new look makes the grid anew, each card with its springs: only a look that shows something
    // new is given.
    if (look == look_) return;
    // Stored before the signal, so whoever reads the page in answer to it finds the new look.
    look_ = look;
    emit lookChanged();
}

// Makes a view together with its page. The image provider and the panel property are set before
// setSource(), because loading the QML evaluates bindings that may need both. The page is a child
// of the view and is destroyed with it.
QQuickView* CollectionPage::makeWindow(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs, bool dark) {
    InfoButtonModel::registerType();
    auto* view = makeQuickView(Log::Category::lifecycle, "the collection's view did not load");
    // The engine takes ownership of the provider, so it is not deleted here.
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    auto* page = new CollectionPage(model, wardrobeOnly, tabs, dark, view);
    // A frame on the screen is what the page's buttons say from then on (the signal may come from
    // the render thread: the page hears it on its own).
    QObject::connect(view, &QQuickWindow::frameSwapped, page, &CollectionPage::drawn);
    view->rootContext()->setContextProperty(QStringLiteral("panel"), page);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/collection/qml/CollectionWindow.qml")));
    view->setTitle(shownText(wardrobeOnly ? Text::of("Wardrobe") : Text::of("Collection")));
    view->setMinimumSize(wardrobeOnly ? QSize(600, 500) : QSize(620, 540));
    view->resize(wardrobeOnly ? QSize(860, 640) : QSize(920, 680));
    return view;
}

// Uses the same page and QML as makeWindow(), but with closeCarried_ set, which sends finishName()
// and cancelName() down their carried paths. There are no tabs, and frames are not reported to the
// page.
QQuickView* CollectionPage::makeNamingWindow(AppModel& model, std::function<void()> close, bool dark) {
    InfoButtonModel::registerType();
    auto* view = makeQuickView(Log::Category::lifecycle, "the collection's view did not load");
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    auto* page = new CollectionPage(model, false, nullptr, dark, view);
    page->closeCarried_ = std::move(close);
    // Falls back to the dragon when the collection has no unnamed carried item, so naming_ has a
    // value and the look opens with the naming shown.
    page->naming_ = model.collection().unnamedCarried() ? model.collection().unnamedCarried()->line : std::string("dragon");
    // The constructor has already built a look without the two fields set above; this one replaces
    // it before the QML is loaded.
    page->refresh();
    view->rootContext()->setContextProperty(QStringLiteral("panel"), page);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/collection/qml/CollectionWindow.qml")));
    view->setTitle(shownText(Text::of("Collection")));
    view->setMinimumSize(QSize(420, 480));
    // The same size as the minimum, which fixes the window at 420 by 480.
    view->setMaximumSize(QSize(420, 480));
    view->resize(420, 480);
    return view;
}

} // namespace pelorix
