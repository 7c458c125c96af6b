/*
 * Keeps one map that describes the whole Together card and rebuilds it from the app model's
 * profile, the controller's published state and the card's own send form. Each change ends in
 * `refresh`, which compares the new map with the last and signals only a difference. The button
 * methods check the current state again before they act, because the view may still show an older
 * map. Without an attached controller the card works from an empty published state and has no
 * bridge.
 */
#include "home/HomeTogetherCard.h"

#include "home/MenuPanel.h"
#include "shell/AppModel.h"
#include "together/GiftsAndLetters.h"
#include "together/views/HomeTogether.h"
#include "platform/locale/ShownCase.h"

#include <QColor>
#include <QVariantList>

namespace pelorix {

namespace {

namespace S = TogetherScreens;

// A fixed text of the card, in the user's language.
QString said(std::string_view text) {
    return shownText(Text::of(std::string(text)));
}

// A name or symbol of the tables, as it is.
QString viewText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text built around the friend's name: shown as it came, never looked up or filled in.
QString verbatim(const std::string& text) {
    return shownText(Text::asIs(text));
}

// Off is handled after the switch, so the function returns a name on every path. The string is
// what the view receives as the deck's `phase`.
QString phaseName(S::Phase phase) {
    switch (phase) {
    case S::Phase::asking: return QStringLiteral("asking");
    case S::Phase::asked: return QStringLiteral("asked");
    case S::Phase::on: return QStringLiteral("on");
    case S::Phase::off: break;
    }
    return QStringLiteral("off");
}

QString quickName(S::Quick quick) {
    switch (quick) {
    case S::Quick::pair: return QStringLiteral("pair");
    case S::Quick::appearAway: return QStringLiteral("appearAway");
    case S::Quick::none: break;
    }
    // An empty string tells the view that there is no quick action to show.
    return {};
}

QString nextName(S::Card::Next next) {
    switch (next) {
    case S::Card::Next::pairWithFriend: return QStringLiteral("pair");
    case S::Card::Next::turnMultiplayerOn: return QStringLiteral("multiplayer");
    case S::Card::Next::none: break;
    }
    return {};
}

} // namespace

HomeTogetherCard::HomeTogetherCard(AppModel& model, Links links, QObject* parent)
    : QObject(parent), model_(model), links_(std::move(links)) {
    // The methods that write the profile do not call `refresh` themselves; this connection is what
    // redraws the card after a profile change.
    connect(&model_, &AppModel::profileChanged, this, &HomeTogetherCard::refresh);
    refresh();
}

// May be called again, with another controller or with none. `relay_` is set before the new bridge
// is made, because `settings` reads it. Given no controller, `relay_` is false even when `relay`
// is true, and the bridge is null.
void HomeTogetherCard::attach(Together* together, bool relay) {
    together_ = together;
    relay_ = together && relay;
    listening_ = together_ ? together_->listen([this] { refresh(); }) : nullptr;
    TogetherBridge* before = bridge_;
    bridge_ = together_ ? new TogetherBridge(*together_, settings(), TogetherBridge::defaultDoubleClickMs, this) : nullptr;
    // A note begun under the previous controller is dropped and its form closed, so it cannot be
    // sent through the new one.
    composer_ = {};
    composing_ = false;
    // Signalled while the old bridge still exists, so that the view can move its bindings to the
    // new one first. Deleting before the signal would leave the view holding an object that is
    // gone.
    Q_EMIT bridgeChanged();
    delete before;
    refresh();
}

void HomeTogetherCard::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    refresh();
}

S::Settings HomeTogetherCard::settings() const {
    return TogetherBridge::settingsOf(model_.profile(), relay_);
}

const Together::Published& HomeTogetherCard::published() const {
    // Static because a reference is returned: the empty state has to outlive the call.
    static const Together::Published none;
    return together_ ? together_->published() : none;
}

// Works in a fixed order: read settings and published state, hand the settings to the bridge, drop
// form state that no longer applies, build the map, then compare. The `deck` and `strip` keys
// exist only while the card is live, whereas the showcase is always filled in.
void HomeTogetherCard::refresh() {
    const S::Settings set = settings();
    const Together::Published& pub = published();
    const S::Card card = S::card(set, pub);
    // Done before the comparison at the end, so the bridge gets the current settings even when the
    // card's own look has not changed.
    if (bridge_) bridge_->setSettings(set);
    const auto ink = [this](HomeTogether::Pair pair) { return QColor::fromRgb(pair.in(dark_)); };

    // The deck's own state lives only while the deck is shown.
    if (!card.live) {
        composer_ = {};
        composing_ = false;
    }

    QVariantMap look;
    look["tone"] = ink(HomeTogether::togetherTone);
    look["title"] = said("Together");
    look["status"] = said(card.status);
    look["dot"] = card.dot;
    look["dotColor"] = ink(HomeTogether::presenceDot);
    look["quick"] = quickName(card.quick);
    look["pairText"] = said("Pair\u2026");
    look["awayText"] = said("Appear away");
    look["away"] = model_.profile().appearAway;
    look["multiplayer"] = model_.profile().multiplayer;
    look["multiplayerText"] = said("Multiplayer");
    look["live"] = card.live;
    const HelpCard help = helpCard(HelpTopic::together);
    QVariantList helpRows;
    for (const HelpRow& row : help.rows)
        helpRows << QVariantMap{{"symbol", QString::fromStdString(row.symbol)}, {"text", shownText(row.text)}};
    look["help"] = QVariantMap{{"title", shownText(help.title)},
                               {"tone", QColor::fromRgb(help.tone.in(dark_))},
                               {"symbol", QString::fromStdString(help.symbol)},
                               {"rows", helpRows},
                               {"label", shownText(infoButtonLabel())}};

    QVariantList tiles;
    for (const auto& tile : HomeTogether::tiles)
        tiles << QVariantMap{{"symbol", viewText(tile.symbol)},
                             {"tone", ink(tile.tone)},
                             {"title", said(tile.title)},
                             {"detail", said(tile.detail)}};
    // The lock line and the two button texts are sent whatever the state; `next` alone says which
    // step is offered, and it is empty when there is none.
    look["showcase"] = QVariantMap{{"caption", shownCapitals(said("What you can do together"))},
                                   {"tiles", tiles},
                                   {"lock", said("Encrypted \u00B7 Verified with 4 pictures")},
                                   {"next", nextName(card.next)},
                                   {"pairText", said("Pair with a Friend\u2026")},
                                   {"multiplayerText", said("Turn Multiplayer On")}};

    if (card.live) {
        const S::Play shown = S::play(set, pub);
        QVariantList badges;
        for (const auto& badge : HomeTogether::badges)
            badges << QVariantMap{{"symbol", viewText(badge.symbol)},
                                  {"tone", ink(badge.tone)},
                                  {"title", said(badge.title)}};
        QVariantList scenes;
        for (const auto& scene : S::scenes)
            scenes << QVariantMap{{"id", viewText(scene.id)},
                                  {"symbol", viewText(scene.symbol)},
                                  {"title", said(scene.title)}};
        QVariantList emotes;
        for (const auto& emote : HomeTogether::emotes)
            emotes << QVariantMap{{"id", viewText(emote.id)},
                                  {"symbol", viewText(emote.symbol)},
                                  {"title", said(emote.title)}};
        // The name, the caption and the line go through `verbatim`, since a friend's name could
        // match a text in the tables or contain a placeholder such as `%1`. No line becomes an
        // empty string.
        look["deck"] = QVariantMap{{"phase", phaseName(shown.phase)},
                                   {"friend", verbatim(shown.name)},
                                   {"caption", verbatim(shown.caption)},
                                   {"playText", said("Play Together")},
                                   {"playEnabled", shown.playEnabled},
                                   {"badges", badges},
                                   {"cancelText", said("Cancel")},
                                   {"declineText", said("Decline")},
                                   {"acceptText", said("Accept")},
                                   {"scenesTitle", shownCapitals(said("Scenes"))},
                                   {"endText", said("End")},
                                   {"scenes", scenes},
                                   {"scenesEnabled", shown.scenesEnabled},
                                   {"emotesTitle", shownCapitals(said("Emotes"))},
                                   {"emotes", emotes},
                                   {"paused", set.togetherPaused},
                                   {"line", shown.line ? verbatim(*shown.line) : QString()}};

        // Read after the reset above, so a deck that has just come back starts with an empty form.
        // The titles keep the order of `strip.choices`, and `choose` relies on that order to turn
        // an index back into an id.
        const HomeTogether::Strip strip = HomeTogether::strip(pub, composer_);
        QVariantList choices;
        for (const auto& choice : strip.choices) choices << said(choice.title);
        look["strip"] = QVariantMap{{"tone", ink(HomeTogether::giftsTone)},
                                    {"title", said("Gifts and letters")},
                                    {"hint", strip.holdsOne ? said("Your pet holds one for you: click it to open.") : QString()},
                                    {"sendGiftText", said("Send a Gift\u2026")},
                                    {"keepsakesText", said("Keepsakes\u2026")},
                                    {"composing", composing_},
                                    {"whatLabel", said("What to send")},
                                    {"choices", choices},
                                    {"chosen", strip.chosen},
                                    {"prompt", said("A note (optional)")},
                                    {"note", QString::fromStdString(composer_.note())},
                                    {"sendText", said("Send")},
                                    {"sendEnabled", strip.sendEnabled},
                                    {"sentence", strip.sentence ? shownText(Text::of(std::string(*strip.sentence), {}, strip.sentenceArgs)) : QString()}};
    }

    // Ends the work when nothing visible changed, which spares the view from evaluating its
    // bindings for each event of the controller or the profile.
    if (look == look_) return;
    look_ = look;
    Q_EMIT lookChanged();
}

void HomeTogetherCard::openPairing() {
    // Pairing needs a relay and no existing friend; without both, the button does nothing.
    if (relay_ && !published().paired && links_.pairing) links_.pairing();
}

void HomeTogetherCard::toggleMultiplayer() {
    model_.set(&Profile::multiplayer, !model_.profile().multiplayer);
}

void HomeTogetherCard::toggleAppearAway() {
    // Acts only while the header offers this switch, so a late click after the state has moved on
    // leaves the profile alone.
    if (S::card(settings(), published()).quick != S::Quick::appearAway) return;
    model_.set(&Profile::appearAway, !model_.profile().appearAway);
}

void HomeTogetherCard::turnMultiplayerOn() {
    if (S::card(settings(), published()).next != S::Card::Next::turnMultiplayerOn) return;
    // Sets the value instead of flipping it, so a second click cannot turn multiplayer off again.
    model_.set(&Profile::multiplayer, true);
}

void HomeTogetherCard::toggleComposer() {
    if (!S::active(settings(), published())) return;
    // Only the form's visibility changes; the chosen gift and the note stay in `composer_` when it
    // is closed.
    composing_ = !composing_;
    refresh();
}

void HomeTogetherCard::choose(int index) {
    // Asks for the choices afresh instead of using those last shown. If the list has become
    // shorter in the meantime, an index past its end is refused below.
    const auto choices = HomeTogether::strip(published(), composer_).choices;
    if (index < 0 || index >= static_cast<int>(choices.size())) return;
    composer_.choose(choices[static_cast<std::size_t>(index)].id);
    refresh();
}

void HomeTogetherCard::type(const QString& note) {
    composer_.type(note.toStdString());
    // The field may hold more than the form keeps: it is told the cut text even when the form's
    // own did not change.
    look_.clear();
    // With `look_` empty the comparison in `refresh` cannot find the maps equal, so `lookChanged`
    // goes out and the field gets the stored note.
    refresh();
}

void HomeTogetherCard::send() {
    if (!together_ || !S::active(settings(), published())) return;
    // The form decides whether there is something to send; an empty result ends the call with the
    // form untouched.
    const auto post = composer_.press(published());
    if (!post) return;
    together_->gifts().send(post->gift, post->note);
    // Reads the published state again after the send, as the gift may have changed it since
    // `press`. `composing_` is not touched here, so sending does not itself close the form.
    composer_.sent(together_->published());
    refresh();
}

void HomeTogetherCard::openKeepsakes() {
    if (links_.keepsakes) links_.keepsakes();
}

} // namespace pelorix
