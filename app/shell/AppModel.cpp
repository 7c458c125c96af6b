/*
 * Holds the app's state and carries changes between the files, the pet, the partner link and
 * whoever listens to the signals. start() loads the files, enter() then starts the pet once, the
 * pet's reports come in through methods such as ready(), cared() and kept(), and stop() closes the
 * run. The setters emit only when a value differs, and those for the scene and the pet's state
 * also refresh what the partner sees. Growth is changed on a copy, put back into the record, then
 * saved if this run writes files.
 */
#include "shell/AppModel.h"

#include "shell/Updates.h"
#include "storage/DataFolder.h"
#include "storage/Log.h"
#include "together/TogetherLink.h"
#include "together/TogetherRuntime.h"
#include "together/TogetherSession.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace pelorix {

// `services` is moved from here, so the later initialisers read `services_`. Members are
// initialised in the order of their declaration, which must keep `services_` ahead of `record_`
// and `feeds_`.
AppModel::AppModel(Services services, Updates* updates, QObject* parent)
    : QObject(parent), services_(std::move(services)), updates_(updates),
      record_(PetTime::day(services_.now(), *services_.calendar)),
      feeds_(*this, services_.calendar, services_.now, services_.weather) {}

AppModel::~AppModel() {
    *alive_ = false;
    wiring_.discardAll();
}

// Start-up -----------------------------------------------------------------------------------

void AppModel::start(const LaunchOptions& options) {
    load(options);
    // Nothing else can load without a data folder. startScene() can try again later with the same
    // options.
    if (!files_.folder()) {
        setScene(SceneState::failed);
        return;
    }
    files_.guardLaunches();
    // The service may be left empty; reduced motion then counts as off.
    setReduceMotion(services_.reduceMotion && services_.reduceMotion());
}

void AppModel::load(const LaunchOptions& options) {
    files_.open(options, services_.folder(options), services_.keys);
    const auto& folder = files_.folder();
    if (!folder) return;
    // The profile comes first because the steps below read it: Together takes its settings, growth
    // its character, and the Collection both the character and the growth loaded in between.
    setProfile(files_.loadProfile(services_.now()));
    attachTogether();

    record_.load(*folder, services_.now(), files_.onDamage());

    // Growth may resolve the stored character to another stage. The result is saved at once, so
    // the profile file and the growth record agree on the next launch.
    if (const std::string grown = record_.growth().resolve(profile_.character); grown != profile_.character) {
        Profile profile = profile_;
        profile.character = grown;
        setProfile(std::move(profile));
        save();
    }

    // The login item's real state replaces the stored flag, which may be out of date. This changes
    // the profile in memory only.
    if (services_.loginItem) {
        Profile profile = profile_;
        profile.launchAtLogin = services_.loginItem->enabled();
        setProfile(std::move(profile));
    }

    loadCollection();

    feeds_.attach(*folder);
}

void AppModel::save() {
    files_.saveProfile(profile_);
}

// Entering and starting the pet -----------------------------------------------------------------

void AppModel::enter() {
    // This returns before `entered_` is set, so when a later start() does find a folder, enter()
    // can still run in full.
    if (!files_.folder()) return;
    if (entered_) return;
    entered_ = true;
    if (together_) together_->start();
    begin();
}

void AppModel::begin() {
    LaunchGuard* guard = files_.launchGuard();
    // The launch is counted at most once in a process; without a guard there is nothing to count.
    if (launchBegun_ || !guard) {
        startPet();
        return;
    }
    launchBegun_ = true;
    const LaunchGuard::Begun begun = guard->begin(services_.now(), files_.onDamage());
    if (begun.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the launch count could not be read and was moved aside");
    else if (begun.found == FileFound::inTheWay)
        Log::problem(Log::Category::storage, "the launch count cannot be read and is left as it is");
    if (begun.paused) {
        Log::note(Log::Category::lifecycle, "two launches did not finish: the scene starts paused");
        // No pet has been made at this point. The scene waits until startScene() is called, which
        // goes on with startPet().
        setScene(SceneState::pausedAtLaunch);
        return;
    }
    startPet();
}

void AppModel::startPet() {
    // The signal below goes out whether or not a pet was made; a null result then ends in the
    // failed scene.
    PetControl* made = wiring_.make();
    emit petStartRequested();
    if (!made) {
        Log::problem(Log::Category::stage, "the scene could not start");
        setScene(SceneState::failed);
        return;
    }
    // Set before the pet starts, because ready() moves the scene to running only from starting.
    setScene(SceneState::starting);
    PetControl& pet = *made;
    wiring_.configure(pet);
    if (updates_) updates_->start(files_.options().mode == LaunchOptions::Mode::show);
    feeds_.petStarted();
    wiring_.wire(pet);
    wiring_.wireTogether(pet);
    // Starting comes last, so the pet is configured and its reports are connected before it can
    // send the first one.
    wiring_.start(pet);
}

void AppModel::cared(CareSource source, const std::optional<std::string>& first, const std::string& showing) {
    if (files_.options().mode == LaunchOptions::Mode::measure) return;
    feeds_.countCare(source, first);
    const std::string day = PetTime::day(services_.now(), *services_.calendar);
    // Works on a copy, so that the comparison below can tell whether this care changed anything
    // and skip the write when it did not.
    Growth growth = record_.growth();
    std::optional<std::string> reached = growth.add(source, 1, showing, day);
    // A stage reached by discovery takes the place of one reached by the plain count, so at most
    // one stage goes on to grew().
    if (first)
        if (auto found = growth.discover(*first, showing, day)) reached = std::move(found);
    if (growth != record_.growth()) {
        record_.setGrowth(std::move(growth));
        saveGrowth();
    }
    // Comes after the record is updated, since grew() asks it whether a show is owed and showed()
    // builds on it.
    grew(reached);
}

void AppModel::stop() {
    // An orderly quit also finishes the launch count, so closing the app before ready() does not
    // leave the launch marked as unfinished.
    if (LaunchGuard* guard = files_.launchGuard()) guard->finish();
    if (pet()) pet()->keepNeeds();
    if (files_.writes()) feeds_.usage().flush();
}

void AppModel::applyLoginItem() {
    if (!services_.loginItem) return;
    // Only the real run touches the user's session start.
    if (!files_.writes()) return;
    LoginItem& item = *services_.loginItem;
    const bool on = item.enabled();
    // The session is touched only when the wish and the real state differ.
    if (profile_.launchAtLogin != on && !item.setEnabled(profile_.launchAtLogin))
        Log::problem(Log::Category::settings, "the login item did not change");
    // The state is read back rather than assumed: after a refused change the profile shows what is
    // really set, not what was asked for.
    Profile profile = profile_;
    profile.launchAtLogin = item.enabled();
    setProfile(std::move(profile));
}

std::vector<std::string> AppModel::deleteEverything() {
    const auto& folder = files_.folder();
    KeyStore* keys = files_.keys();
    // With nothing open to delete, the answer names the folder itself as the item left.
    if (!folder || !keys) return {"folder"};
    const auto nowSeconds = static_cast<std::int64_t>(std::floor(services_.now()));
    DeleteEverything::Neighbours neighbours;
    neighbours.forgetOnly = &UsageFile::forgetOnlyText;
    std::vector<std::string> left = DeleteEverything::run(*folder, *keys, nowSeconds, neighbours);
    if (together_) together_->controller().deleted();
    // Loads stay held from here until the new profile has been applied; releaseLoads() at the end
    // is the other half of this call.
    if (pet()) {
        pet()->holdLoads();
        pet()->forgetMemory();
    }
    record_.forget();
    collection_.forget();
    feeds_.usage().deleted();
    feeds_.weather().core().deleted();
    // Weather comes back on only if the pet has entered and this run writes files.
    feeds_.weather().core().switched(entered_ && files_.writes());
    if (updates_) updates_->deleted();

    // The old profile is needed after it is replaced: keepAfterDelete() takes it, and applyFrom()
    // compares it with the new one to find which settings changed.
    const Profile old = profile_;
    setProfile(Profile::afterDelete(old));
    files_.keepAfterDelete(old);
    setFellBack(false);
    applyFrom(old);
    Log::count(Log::Category::storage, "delete everything: items left", static_cast<std::int64_t>(left.size()));

    if (pet()) pet()->releaseLoads();
    return left;
}

// What the pet reports ---------------------------------------------------------------------------

void AppModel::ready() {
    feeds_.weather().core().stageReady();
    if (LaunchGuard* guard = files_.launchGuard()) guard->finish();
    // Only a starting scene becomes running, so a report that comes in a paused or failed scene
    // does not override that state.
    if (scene_ == SceneState::starting) setScene(SceneState::running);
    readyForShow();
}

void AppModel::readyForShow() {
    if (!showMoment_) return;
    // The moment is taken out before the wait, so one request leads to at most one show, even if
    // ready() is reported again meanwhile.
    const StageShow::Moment moment = *showMoment_;
    showMoment_.reset();
    QPointer<AppModel> self(this);
    const double delay = moment == StageShow::Moment::launch ? 1.5 : 0.3;
    services_.later(delay, [self, moment] {
        // Things may have changed during the wait: the model or pet may be gone, another character
        // chosen, or the show already played. So the character is read now and not when the wait
        // began.
        if (!self || !self->pet()) return;
        const std::string character = self->profile_.character;
        if (!self->record_.growth().owesShow(character) || !self->pet()->canShowStage(moment)) return;
        self->pet()->playStageShow(character, self->reduceMotion_, nullptr);
        self->showed(character);
    });
}

void AppModel::alert(const Needs& needs) {
    // The first report only sets the starting point and notifies of nothing.
    if (!alerts_) {
        alerts_ = NeedsAlerts::seed(needs);
        return;
    }
    // Runs before the conditions below, so changes that come while notifications are off still
    // pass through `alerts_`, without being sent.
    const NeedsAlerts::Change change = alerts_->check(needs);
    if (files_.options().mode != LaunchOptions::Mode::show || !profile_.notifications || !services_.notifier) return;
    services_.notifier->clear(change.fine);
    for (const Need need : change.low) services_.notifier->tell(need, shownName(), profile_.sound);
}

void AppModel::notificationsChanged() {
    if (!profile_.notifications) {
        // Switching off also takes back the notices for the shown needs.
        if (services_.notifier) services_.notifier->clear(std::vector<Need>(shownNeeds.begin(), shownNeeds.end()));
        return;
    }
    setNotificationsDenied(false);
    if (files_.options().mode != LaunchOptions::Mode::show || !services_.notifier) return;
    // The answer can come at a much later time; the weak pointer lets the callback notice that the
    // model is gone. A refusal turns the setting off again and records the denial.
    std::weak_ptr<bool> alive = alive_;
    services_.notifier->askPermission([this, alive](bool granted) {
        if (alive.expired() || granted) return;
        set(&Profile::notifications, false);
        setNotificationsDenied(true);
    });
}

void AppModel::kept(const std::map<std::string, double>& numbers, const std::string& showing) {
    const std::int64_t count = Growth::kindTouches(numbers);
    const Growth& before = record_.growth();
    // `seen` is the touch count at the last report, and only the rise since then is new. With 12
    // seen and 15 reported, 3 go to the pet and 3 to growth. With nothing seen yet, or a lower
    // count, no care is added and the count just becomes the new starting point.
    if (before.seen && *before.seen < count && pet()) pet()->noteKindTouches(count - *before.seen);
    const std::string day = PetTime::day(services_.now(), *services_.calendar);
    Growth growth = before;
    std::optional<std::string> reached;
    if (growth.seen && *growth.seen < count) reached = growth.add(CareSource::affection, count - *growth.seen, showing, day);
    growth.seen = count;
    if (growth != record_.growth()) {
        record_.setGrowth(std::move(growth));
        saveGrowth();
    }
    grew(reached);
}

// User actions -------------------------------------------------------------------------------

void AppModel::applyFrom(const Profile& old) {
    // `profile_` must already hold the new values when this is called; `old` serves only to find
    // what changed.
    const Profile& now = profile_;
    wiring_.apply(old);
    if (old.launchAtLogin != now.launchAtLogin) applyLoginItem();
    if (old.notifications != now.notifications) notificationsChanged();
    feeds_.weather().core().setEffects(now.weatherEffects);
    if (together_) together_->controller().session().update(now.togetherPaused, now.muteEffects, now.autoAccept);
    presenceChanged();
}

void AppModel::choose(const std::string& id) {
    // Compares choices rather than stages, so picking the character already in use does nothing,
    // whatever stage it has reached.
    if (Growth::choice(profile_.character) == id) return;
    // Set before the character changes, so the moment is already in place if the change leads to
    // ready().
    showMoment_ = StageShow::Moment::chosen;
    set(&Profile::character, record_.growth().resolve(id));
}

void AppModel::renamePet(const std::string& name) {
    // A taken Collection character carries its name in its claim; the profile's name is the other
    // pets'. Writing the profile here would leave the claim's name shown and the new one unsaved.
    if (const Claim* claim = collection_.claims().claim(profile_.character))
        if (const auto item = PetCollection::item(claim->line)) {
            collection_.name(*item, name);
            return;
        }
    set(&Profile::petName, name);
}

void AppModel::setShown(bool shown) {
    if (shown_ != shown) {
        shown_ = shown;
        emit shownChanged();
    }
    // Passed on even when the flag did not change, so the pet is brought in line with it either
    // way.
    if (pet()) pet()->show(shown);
}

void AppModel::setHeld(bool held) {
    if (held_ != held) {
        held_ = held;
        emit heldChanged();
    }
    if (pet()) {
        pet()->settings().setHeld(held);
        pet()->reconsiderState();
    }
}

void AppModel::startScene() {
    switch (scene_) {
    case SceneState::pausedAtLaunch:
        // Goes straight to startPet(), because begin() has already counted this launch.
        startPet();
        return;
    case SceneState::pausedByStage:
        // The scene must be starting before the restart, or the ready() that follows would not set
        // it running.
        setScene(SceneState::starting);
        if (pet()) pet()->restart();
        return;
    case SceneState::failed:
        // With a folder, only the pet failed, so it is dropped and made again. Without one,
        // nothing was loaded, and the whole launch is repeated.
        if (files_.folder()) {
            wiring_.discard();
            startPet();
        } else {
            start(files_.options());
            enter();
        }
        return;
    case SceneState::starting:
    case SceneState::running:
        return;
    }
}

void AppModel::grew(const std::optional<std::string>& stage) {
    if (!stage) return;
    Log::note(Log::Category::stage, "a growing character reached a new stage");
    // Growth of a character other than the chosen one does not change the profile.
    if (Growth::choice(profile_.character) != Growth::choice(*stage)) return;
    if (pet() && record_.growth().owesShow(*stage) && pet()->canShowStage(StageShow::Moment::reached)) {
        QPointer<AppModel> self(this);
        const std::string grown = *stage;
        // When a show plays, the profile takes the new stage only through this callback; when none
        // can play, the line at the end changes it at once.
        pet()->playStageShow(grown, reduceMotion_, [self, grown] {
            if (self) self->set(&Profile::character, grown);
        });
        // Recorded as soon as the show has been asked for, without waiting for its callback.
        showed(grown);
        return;
    }
    set(&Profile::character, *stage);
}

void AppModel::showed(const std::string& stage) {
    Growth growth = record_.growth();
    growth.showed(stage);
    record_.setGrowth(std::move(growth));
    saveGrowth();
}

void AppModel::saveGrowth() {
    // Growth is the user's own record: only the real run writes it.
    if (!files_.folder() || !files_.writes()) return;
    record_.saveGrowth(*files_.folder());
}

void AppModel::reduceMotionSettingChanged() {
    setReduceMotion(services_.reduceMotion && services_.reduceMotion());
    if (!pet()) return;
    pet()->settings().setReduceMotion(reduceMotion_);
    // Wandering needs the setting on and reduced motion off: with both on, the pet stays put,
    // while the stored setting keeps its value.
    pet()->settings().setWanders(profile_.wander && !reduceMotion_);
}

// Observable values --------------------------------------------------------------------------

QString AppModel::sceneName() const {
    // The size is passed along, so the text need not end in a zero.
    return QString::fromLatin1(rawValue(scene_).data(), static_cast<qsizetype>(rawValue(scene_).size()));
}

QString AppModel::petStateName() const {
    return QString::fromLatin1(rawValue(petState_).data(), static_cast<qsizetype>(rawValue(petState_).size()));
}

void AppModel::setProfile(Profile profile) {
    // An equal profile gives no signal. A changed one is not written here: callers that want it on
    // disk call save().
    if (profile == profile_) return;
    profile_ = std::move(profile);
    emit profileChanged();
}

void AppModel::setScene(SceneState scene) {
    if (scene == scene_) return;
    scene_ = scene;
    emit sceneChanged();
    // Comes after `scene_` is set, since the presence sent to the partner is worked out from it.
    presenceChanged();
}

void AppModel::setPetState(PetState state) {
    if (state == petState_) return;
    petState_ = state;
    emit petStateChanged();
    presenceChanged();
}

void AppModel::setNeeds(const Needs& needs) {
    if (needs == needs_) return;
    needs_ = needs;
    emit needsChanged();
}

void AppModel::setFellBack(bool fellBack) {
    if (fellBack == fellBack_) return;
    fellBack_ = fellBack;
    emit fellBackChanged();
}

void AppModel::setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
}

void AppModel::setNotificationsDenied(bool denied) {
    if (denied == notificationsDenied_) return;
    notificationsDenied_ = denied;
    emit notificationsDeniedChanged();
}

void AppModel::setMenuPage(MenuPage page) {
    if (page == menuPage_) return;
    menuPage_ = page;
    emit menuPageChanged();
}

// The Collection and the wardrobe ---------------------------------------------------------------

void AppModel::loadCollection() {
    // The stored outfit stays as it is, pieces this run's wardrobe does not know included: a pack
    // missing for one run gives its pieces back with the next. The pet wears what the wardrobe
    // knows of it (ModelCollection::wornOutfit).
    const bool manifestRead = collection_.readStage(services_.stage ? services_.stage() : std::nullopt);

    if (const auto& folder = files_.folder())
        collection_.openClaims(*folder, services_.now(), files_.onDamage(), profile_.character, record_.growth(), record_.today());

    // Without a manifest the catalogue is not asked, so the stored character stays. With one, a
    // character that falls back is replaced in the profile, saved, and flagged through
    // `fellBack_`.
    if (manifestRead) {
        const PackCatalog::Resolved resolved = collection_.catalog().resolve(profile_.character, record_.today());
        if (resolved.fellBack) {
            setFellBack(true);
            Profile profile = profile_;
            profile.character = resolved.character;
            setProfile(std::move(profile));
            save();
        }
    }
}

std::string AppModel::shownName() const {
    // A claim without a name of its own falls through to the profile's name.
    if (const Claim* claim = collection_.claims().claim(profile_.character); claim && claim->name) return *claim->name;
    return profile_.petName;
}

// Together -----------------------------------------------------------------------------------

void AppModel::attachTogether() {
    // Only the real run meets the partner: a hidden or measuring run keeps to itself.
    if (!services_.together || together_ || !files_.folder() || !files_.writes()) return;
    together_ = services_.together();
    if (!together_) return;
    Together& together = together_->controller();
    together.attach(*files_.folder(), files_.keys());
    // The controller keeps these callbacks, so they hold a guarded pointer. Once the model is gone
    // they change nothing and answer with off or an empty card.
    QPointer<AppModel> self(this);
    together.setMultiplayer = [self](bool on) {
        if (self) self->set(&Profile::multiplayer, on);
    };
    together.multiplayerOn = [self] { return self && self->profile_.multiplayer; };
    together.mine = [self] {
        PartnerCard::Mine mine;
        if (!self) return mine;
        mine.nickname = self->profile_.nickname;
        // The name of the character on the desktop: a taken character's is its claim's.
        mine.petName = self->shownName();
        mine.character = self->profile_.character;
        mine.accent = self->profile_.accent;
        mine.version = QCoreApplication::applicationVersion().toStdString();
        return mine;
    };
    together.onScenePlayed = [self](const std::string& scene) {
        // The prefix keeps scenes apart from other discoveries: a scene called "dance" is counted
        // as "scene.dance".
        if (self && self->pet()) self->cared(CareSource::together, "scene." + scene, self->pet()->character());
    };
    // Handed over once here, because applyFrom() passes these settings on only after a later
    // change.
    together.session().update(profile_.togetherPaused, profile_.muteEffects, profile_.autoAccept);
}

void AppModel::presenceChanged() {
    if (!together_) return;
    PresenceInputs inputs;
    inputs.multiplayer = profile_.multiplayer;
    inputs.appearAway = profile_.appearAway;
    // Every scene state but running counts as paused, starting and failed included.
    inputs.paused = scene_ != SceneState::running;
    inputs.petAsleep = petState_ == PetState::asleepIdle || petState_ == PetState::asleepPresent;
    together_->controller().link().setInputs(inputs);
}

std::optional<int> AppModel::localHour() const {
    // Gives no hour, rather than a guess, when the clock or calendar is absent or the time cannot
    // be converted.
    if (!services_.now || !services_.calendar) return std::nullopt;
    const auto local = services_.calendar->local(services_.now());
    if (!local) return std::nullopt;
    return local->hour;
}

} // namespace pelorix
