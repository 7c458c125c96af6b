#include "shell/AppModel.h"

#include "packs/ClaimsFile.h"
#include "petlife/Diary.h"
#include "petlife/DiaryLines.h"
#include "petlife/GrowthFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "protocol/ShellText.h"
#include "shell/Updates.h"
#include "storage/DataFolder.h"
#include "storage/Log.h"
#include "together/RelayOrigin.h"
#include "together/TogetherRuntime.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <fstream>
#include <sstream>

namespace pelorix {

namespace {

// The usage count of a care event: a game, a need's activity, or a two-pet scene.
std::optional<std::string> usageOfCare(CareSource source, const std::optional<std::string>& detail) {
    if (!detail) return std::nullopt;
    if (source == CareSource::play && detail->rfind("game.", 0) == 0) return "p_" + detail->substr(5);
    if (source == CareSource::needs && detail->rfind("activity.", 0) == 0) return "n_" + detail->substr(9);
    if (source == CareSource::together) return std::string("scenes");
    return std::nullopt;
}

std::string usageGesture(const std::string& gesture) {
    std::string out = "g_";
    for (const char c : gesture) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

std::optional<HourSet> taken(bool on, const HourSet& hours) {
    return on ? std::optional<HourSet>(hours) : std::nullopt;
}

} // namespace

AppModel::AppModel(Services services, Updates* updates, QObject* parent)
    : QObject(parent), services_(std::move(services)), updates_(updates),
      usage_(std::make_unique<UsageFeed>(UsageFeed::standard(services_.calendar, services_.now))),
      weather_(std::make_unique<Weather>(services_.weather ? services_.weather(services_.now)
                                                           : Weather::standard(services_.now))) {
    today_ = PetTime::day(services_.now(), *services_.calendar);
}

AppModel::~AppModel() {
    *alive_ = false;
    if (pet_) pet_->discard();
    for (auto& pet : retired_)
        pet->discard();
}

// Start-up -----------------------------------------------------------------------------------

void AppModel::start(const LaunchOptions& options) {
    load(options);
    if (!folder_) {
        setScene(SceneState::failed);
        return;
    }
    launchGuard_.emplace(*folder_);
    setReduceMotion(services_.reduceMotion && services_.reduceMotion());
}

// A run that changes nothing leaves a damaged file where it found it.
static OnDamage onDamage(const LaunchOptions& options) {
    return options.mode == LaunchOptions::Mode::show ? OnDamage::setAside : OnDamage::leave;
}

void AppModel::load(const LaunchOptions& options) {
    options_ = options;
    folder_ = services_.folder(options);
    if (!folder_) {
        Log::problem(Log::Category::storage, "no data folder");
        return;
    }
    keys_ = services_.keys ? services_.keys(*folder_) : nullptr;
    store_.emplace(*folder_);

    auto loaded = store_->load(services_.now(), onDamage(options));
    if (loaded.note.kind == ProfileStore::Note::Kind::migrated)
        Log::note(Log::Category::storage, "the profile was migrated");
    else if (loaded.note.kind == ProfileStore::Note::Kind::movedAside)
        Log::note(Log::Category::storage, "the profile could not be read and was moved aside");
    else if (loaded.note.kind == ProfileStore::Note::Kind::left)
        Log::note(Log::Category::storage, "the profile could not be read and is left as it is");
    setProfile(std::move(loaded.profile));
    attachTogether();

    const double now = services_.now();
    auto growthFile = GrowthFile::load(*folder_, now, onDamage(options));
    if (growthFile.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the growth file could not be read and was moved aside");
    else if (!growthFile.writable())
        Log::problem(Log::Category::storage, "the growth file cannot be read and is left as it is");
    Growth growth = std::move(growthFile.value).value_or(Growth{});
    if (!growth.seen) {
        auto memoryFile = PetMemory::load(*folder_, now, onDamage(options));
        if (memoryFile.found == FileFound::setAside)
            Log::note(Log::Category::storage, "the pet memory file could not be read and was moved aside");
        const auto memory = std::move(memoryFile.value).value_or(PetMemory::Numbers{});
        const std::int64_t count = Growth::kindTouches(memory);
        growth.seen = count < 1 ? 0 : count;
    }
    setGrowth(std::move(growth));

    locks_ = options.mode == LaunchOptions::Mode::show;

    auto timeFile = TimeFile::load(*folder_, now, onDamage(options));
    if (timeFile.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the pet time file could not be read and was moved aside");
    const auto& time = timeFile.value;
    setFoxSeconds(time ? time->total(DayCount::withFox) : 0);

    if (const std::string grown = growth_.resolve(profile_.character); grown != profile_.character) {
        Profile profile = profile_;
        profile.character = grown;
        setProfile(std::move(profile));
        save();
    }

    if (services_.loginItem) {
        Profile profile = profile_;
        profile.launchAtLogin = services_.loginItem->enabled();
        setProfile(std::move(profile));
    }

    loadCollection();

    UsageFeedCore& usage = usage_->core();
    usage.folder = folder_;
    usage.state = UsageFile::read(*folder_);
    QPointer<AppModel> self(this);
    usage.profile = [self] { return self ? self->profile_ : Profile{}; };
    usage.onScreen = [self] { return self && self->shown_ && self->scene_ == SceneState::running; };
    usage.context = [self]() -> std::optional<UsageContext> {
        if (!self) return std::nullopt;
        std::optional<std::int64_t> age;
        if (self->dayWithPet_) age = *self->dayWithPet_ - 1;
        const bool paired = self->together_ && self->together_->controller().published().paired;
        return UsageContext{UsageFeed::appVersion(), UsagePolicy::current.channel, UsageFeed::osMajor(),
                            UsageFeed::language(), paired, age};
    };

    WeatherFeed& weather = weather_->core();
    weather.attach(*folder_);
    weather.onStory = [self](const std::optional<std::string>& story) {
        if (!self || story == self->weatherStory_) return;
        self->weatherStory_ = story;
        emit self->weatherChanged();
    };
    weather.onNow = [self](const std::optional<WeatherNow>& readout) {
        if (!self || readout == self->weatherNow_) return;
        self->weatherNow_ = readout;
        emit self->weatherChanged();
    };
}

void AppModel::save() {
    if (!store_) return;
    if (!store_->save(profile_).ok()) Log::problem(Log::Category::storage, "the profile was not saved");
}

// Entering and starting the pet -----------------------------------------------------------------

void AppModel::enter() {
    if (!folder_) return;
    if (entered_) return;
    entered_ = true;
    if (together_) together_->start();
    begin();
}

void AppModel::begin() {
    if (launchBegun_ || !launchGuard_) {
        startPet();
        return;
    }
    launchBegun_ = true;
    const LaunchGuard::Begun begun = launchGuard_->begin(services_.now(), onDamage(options_));
    if (begun.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the launch count could not be read and was moved aside");
    else if (begun.found == FileFound::inTheWay)
        Log::problem(Log::Category::storage, "the launch count cannot be read and is left as it is");
    if (begun.paused) {
        Log::note(Log::Category::lifecycle, "two launches did not finish: the scene starts paused");
        setScene(SceneState::pausedAtLaunch);
        return;
    }
    startPet();
}

void AppModel::retire(std::unique_ptr<PetControl> pet) {
    if (pet) retired_.push_back(std::move(pet));
}

void AppModel::startPet() {
    retire(std::move(pet_));
    pet_ = services_.makePet(options_, 1.0, true);
    emit petStartRequested();
    if (!pet_) {
        Log::problem(Log::Category::stage, "the scene could not start");
        setScene(SceneState::failed);
        return;
    }
    setScene(SceneState::starting);
    PetControl& pet = *pet_;
    configure(pet);
    usage_->switched(writesFiles() && RelayOrigin::deployed().base.has_value());
    if (updates_) updates_->start(options_.mode == LaunchOptions::Mode::show);
    startWeather();

    QPointer<AppModel> self(this);
    PetControl* watched = &pet;
    lifecycle_.watch(pet.panel(), [self, watched](bool unseen, bool personAway) {
        if (!self || self->pet_.get() != watched) return;
        watched->setPersonAway(personAway);
        watched->setUnseen(unseen);
        watched->reconsiderState();
        // The wake-up timer does not count the time the computer slept: look at the clock again.
        self->weather_->core().woke();
    });

    wire(pet);
    wireTogether(pet);
    pet.start([self, alive = std::weak_ptr<bool>(alive_), watched](bool started) {
        if (alive.expired() || !self) return;
        self->started(watched, started);
    });
}

void AppModel::started(PetControl* pet, bool started) {
    if (pet_.get() != pet) {
        for (auto it = retired_.begin(); it != retired_.end(); ++it)
            if (it->get() == pet) {
                std::unique_ptr<PetControl> old = std::move(*it);
                retired_.erase(it);
                old->discard();
                break;
            }
        return;
    }
    if (started) {
        pet->overFullScreen(profile_.overFullScreen);
        if (!shown_) pet->show(false);
        return;
    }
    Log::problem(Log::Category::stage, "the scene could not start");
    setScene(SceneState::failed);
}

void AppModel::cared(CareSource source, const std::optional<std::string>& first, const std::string& showing) {
    if (options_.mode == LaunchOptions::Mode::measure) return;
    if (const auto use = usageOfCare(source, first)) countUse(*use);
    const std::string day = PetTime::day(services_.now(), *services_.calendar);
    Growth growth = growth_;
    std::optional<std::string> reached = growth.add(source, 1, showing, day);
    if (first)
        if (auto found = growth.discover(*first, showing, day)) reached = std::move(found);
    if (growth != growth_) {
        setGrowth(std::move(growth));
        saveGrowth();
    }
    grew(reached);
}

void AppModel::stop() {
    if (launchGuard_) launchGuard_->finish();
    if (pet_) pet_->keepNeeds();
    if (writesFiles()) usage_->flush();
}

void AppModel::countUse(std::string_view name) {
    // Only the real run counts: the hidden and measuring runs keep the pet but change nothing.
    if (writesFiles()) usage_->count(name);
}

bool AppModel::writesFiles() const {
    return options_.mode == LaunchOptions::Mode::show;
}

void AppModel::applyLoginItem() {
    if (!services_.loginItem) return;
    // Only the real run touches the user's session start.
    if (!writesFiles()) return;
    LoginItem& item = *services_.loginItem;
    const bool on = item.enabled();
    if (profile_.launchAtLogin != on && !item.setEnabled(profile_.launchAtLogin))
        Log::problem(Log::Category::settings, "the login item did not change");
    Profile profile = profile_;
    profile.launchAtLogin = item.enabled();
    setProfile(std::move(profile));
}

std::vector<std::string> AppModel::deleteEverything() {
    if (!folder_ || !keys_) return {"folder"};
    const auto nowSeconds = static_cast<std::int64_t>(std::floor(services_.now()));
    DeleteEverything::Neighbours neighbours;
    neighbours.forgetOnly = &UsageFile::forgetOnlyText;
    std::vector<std::string> left = DeleteEverything::run(*folder_, *keys_, nowSeconds, neighbours);
    if (together_) together_->controller().deleted();
    if (pet_) {
        pet_->setLoadsHeld(pet_->loadsHeld() + 1);
        pet_->forgetMemory();
    }
    Growth fresh;
    fresh.seen = 0;
    setGrowth(std::move(fresh));
    setFoxSeconds(0);
    setClaims(Claims{});
    setUnnamedCarried(std::nullopt);
    usage_->deleted();
    weather_->core().deleted();
    weather_->core().switched(entered_ && writesFiles());
    if (updates_) updates_->deleted();

    const Profile old = profile_;
    setProfile(Profile::afterDelete(old));
    if (store_ && !store_->keepAfterDelete(old).ok())
        Log::problem(Log::Category::storage, "the profile was not saved");
    setFellBack(false);
    applyFrom(old);
    Log::count(Log::Category::storage, "delete everything: items left", static_cast<std::int64_t>(left.size()));

    if (pet_) {
        if (pet_->loadsHeld() >= 2) {
            pet_->setLoadsHeld(pet_->loadsHeld() - 1);
        } else {
            pet_->setLoadsHeld(0);
            if (pet_->loadOwed()) {
                pet_->setLoadOwed(false);
                pet_->loadStage();
            }
        }
    }
    return left;
}

// Pet wiring ---------------------------------------------------------------------------------

void AppModel::configure(PetControl& pet) {
    const double now = services_.now();
    pet.resize(height(profile_.size));
    if (profile_.character != pet.character()) {
        pet.setCharacter(profile_.character);
        pet.loadStage();
    }
    pet.setOutfit(wornOutfit());
    pet.setReduceMotion(reduceMotion_);
    pet.setWanders(profile_.wander && !reduceMotion_);
    pet.setFastWalk(profile_.walkPace == WalkPace::fast);
    pet.setSoundOn(profile_.sound);
    pet.setVolume(profile_.volume);
    pet.setChirpVolumes();
    pet.setSleepsWhenIdle(profile_.sleepWhenIdle);
    if (const auto bed = taken(profile_.bedtimeOn, profile_.bedtimeHours); bed != pet.bedtimeHours()) {
        pet.setBedtimeHours(bed);
        pet.refreshDaytime(now);
    }
    if (const auto quiet = taken(profile_.quietOn, profile_.quietHours); quiet != pet.quietHours()) {
        pet.setQuietHours(quiet);
        pet.refreshDaytime(now);
    }
    if (profile_.seasons != pet.seasons()) {
        pet.setSeasons(profile_.seasons);
        pet.refreshDaytime(now);
    }
    pet.setHeld(held_);
    pet.reconsiderState();
}

void AppModel::wire(PetControl& pet) {
    QPointer<AppModel> self(this);
    PetControl* raw = &pet;
    pet.onReady = [self] {
        if (self) self->ready();
    };
    pet.onNeeds = [self](const Needs& needs) {
        if (!self || needs == self->needs_) return;
        self->setNeeds(needs);
        self->alert(needs);
    };
    pet.onKeep = [self](const std::map<std::string, double>& numbers, const std::string& showing) {
        if (self) self->kept(numbers, showing);
    };
    pet.onGesture = [self](const std::string& gesture) {
        if (self) self->countUse(usageGesture(gesture));
    };
    pet.onCare = [self](CareSource source, const std::optional<std::string>& first, const std::string& showing) {
        if (self) self->cared(source, first, showing);
    };
    pet.onTime = [self](const PetTime& time) {
        if (self) self->told(time, self->services_.now());
    };
    pet.onFailed = [self, raw] {
        if (self && self->pet_.get() == raw) self->setScene(SceneState::failed);
    };
    pet.onState = [self, raw](PetState state) {
        if (!self) return;
        self->setPetState(state);
        if (self->pet_.get() == raw && raw->stagePaused() && self->scene_ != SceneState::pausedByStage)
            self->setScene(SceneState::pausedByStage);
    };
}

void AppModel::startWeather() {
    WeatherFeed& weather = weather_->core();
    QPointer<AppModel> self(this);
    // Only the real run's pet shows the weather and tells the story.
    if (writesFiles())
        weather.send = [self](const std::string& text) {
            if (self && self->pet_) self->pet_->send(text);
        };
    weather.setEffects(profile_.weatherEffects);
    weather.switched(writesFiles());
}

void AppModel::ready() {
    weather_->core().stageReady();
    if (launchGuard_) launchGuard_->finish();
    if (scene_ == SceneState::starting) setScene(SceneState::running);
    readyForShow();
}

void AppModel::readyForShow() {
    if (!showMoment_) return;
    const StageShow::Moment moment = *showMoment_;
    showMoment_.reset();
    QPointer<AppModel> self(this);
    const double delay = moment == StageShow::Moment::launch ? 1.5 : 0.3;
    services_.later(delay, [self, moment] {
        if (!self || !self->pet_) return;
        const std::string character = self->profile_.character;
        if (!self->growth_.owesShow(character) || !self->pet_->canShowStage(moment)) return;
        self->pet_->playStageShow(character, self->reduceMotion_, nullptr);
        self->showed(character);
    });
}

void AppModel::alert(const Needs& needs) {
    if (!alerts_) {
        alerts_ = NeedsAlerts::seed(needs);
        return;
    }
    const NeedsAlerts::Change change = alerts_->check(needs);
    if (options_.mode != LaunchOptions::Mode::show || !profile_.notifications || !services_.notifier) return;
    services_.notifier->clear(change.fine);
    for (const Need need : change.low) services_.notifier->tell(need, shownName(), profile_.sound);
}

void AppModel::notificationsChanged() {
    if (!profile_.notifications) {
        if (services_.notifier) services_.notifier->clear(std::vector<Need>(shownNeeds.begin(), shownNeeds.end()));
        return;
    }
    setNotificationsDenied(false);
    if (options_.mode != LaunchOptions::Mode::show || !services_.notifier) return;
    std::weak_ptr<bool> alive = alive_;
    services_.notifier->askPermission([this, alive](bool granted) {
        if (alive.expired() || granted) return;
        set(&Profile::notifications, false);
        setNotificationsDenied(true);
    });
}

void AppModel::kept(const std::map<std::string, double>& numbers, const std::string& showing) {
    const std::int64_t count = Growth::kindTouches(numbers);
    if (growth_.seen && *growth_.seen < count && pet_) pet_->noteKindTouches(count - *growth_.seen);
    const std::string day = PetTime::day(services_.now(), *services_.calendar);
    Growth growth = growth_;
    std::optional<std::string> reached;
    if (growth.seen && *growth.seen < count) reached = growth.add(CareSource::affection, count - *growth.seen, showing, day);
    growth.seen = count;
    if (growth != growth_) {
        setGrowth(std::move(growth));
        saveGrowth();
    }
    grew(reached);
}

void AppModel::told(const PetTime& time, double now) {
    const UserCalendar& calendar = *services_.calendar;
    const auto age = time.age(now, calendar);
    setDayWithPet(age ? std::optional<std::int64_t>(*age + 1) : std::nullopt);
    const auto page = Diary::latest(time, now, calendar);
    setDiaryLine(page ? std::optional<std::string>(DiaryWords::line(page->facts)) : std::nullopt);
    setFoxSeconds(time.total(DayCount::withFox));
}

// User actions -------------------------------------------------------------------------------

void AppModel::applyFrom(const Profile& old) {
    const Profile& now = profile_;
    if (PetControl* pet = pet_.get()) {
        const double moment = services_.now();
        if (old.size != now.size) pet->resize(height(now.size));
        if (old.character != now.character && now.character != pet->character()) {
            pet->setCharacter(now.character);
            pet->loadStage();
        }
        if (old.outfit != now.outfit || old.giftsOpened != now.giftsOpened) pet->setOutfit(wornOutfit());
        if (old.wander != now.wander) pet->setWanders(now.wander && !reduceMotion_);
        if (old.walkPace != now.walkPace) pet->setFastWalk(now.walkPace == WalkPace::fast);
        if (old.sound != now.sound) pet->setSoundOn(now.sound);
        if (old.volume != now.volume) {
            pet->setVolume(now.volume);
            pet->setChirpVolumes();
        }
        if (old.sleepWhenIdle != now.sleepWhenIdle) pet->setSleepsWhenIdle(now.sleepWhenIdle);
        if (old.bedtime() != now.bedtime() && pet->bedtimeHours() != now.bedtime()) {
            pet->setBedtimeHours(now.bedtime());
            pet->refreshDaytime(moment);
        }
        if (old.quiet() != now.quiet() && pet->quietHours() != now.quiet()) {
            pet->setQuietHours(now.quiet());
            pet->refreshDaytime(moment);
        }
        if (old.seasons != now.seasons && pet->seasons() != now.seasons) {
            pet->setSeasons(now.seasons);
            pet->refreshDaytime(moment);
        }
        if (old.overFullScreen != now.overFullScreen) pet->overFullScreen(now.overFullScreen);
        if (old.petName != now.petName && !now.petName.empty()) pet->send(ShellText::named);
    }
    if (old.launchAtLogin != now.launchAtLogin) applyLoginItem();
    if (old.notifications != now.notifications) notificationsChanged();
    weather_->core().setEffects(now.weatherEffects);
    if (together_) together_->controller().session().update(now.togetherPaused, now.muteEffects, now.autoAccept);
    presenceChanged();
}

void AppModel::choose(const std::string& id) {
    if (Growth::choice(profile_.character) == id) return;
    showMoment_ = StageShow::Moment::chosen;
    set(&Profile::character, growth_.resolve(id));
}

void AppModel::renamePet(const std::string& name) {
    // A taken Collection character carries its name in its claim; the profile's name is the other
    // pets'. Writing the profile here would leave the claim's name shown and the new one unsaved.
    if (const Claim* claim = claims_.claim(profile_.character))
        if (const auto item = PetCollection::item(claim->line)) {
            this->name(*item, name);
            return;
        }
    set(&Profile::petName, name);
}

void AppModel::setShown(bool shown) {
    if (shown_ != shown) {
        shown_ = shown;
        emit shownChanged();
    }
    if (pet_) pet_->show(shown);
}

void AppModel::setHeld(bool held) {
    if (held_ != held) {
        held_ = held;
        emit heldChanged();
    }
    if (pet_) {
        pet_->setHeld(held);
        pet_->reconsiderState();
    }
}

void AppModel::startScene() {
    switch (scene_) {
    case SceneState::pausedAtLaunch:
        startPet();
        return;
    case SceneState::pausedByStage:
        setScene(SceneState::starting);
        if (pet_) pet_->restart();
        return;
    case SceneState::failed:
        if (folder_) {
            if (pet_) pet_->discard();
            pet_.reset();
            startPet();
        } else {
            start(options_);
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
    if (Growth::choice(profile_.character) != Growth::choice(*stage)) return;
    if (pet_ && growth_.owesShow(*stage) && pet_->canShowStage(StageShow::Moment::reached)) {
        QPointer<AppModel> self(this);
        const std::string grown = *stage;
        pet_->playStageShow(grown, reduceMotion_, [self, grown] {
            if (self) self->set(&Profile::character, grown);
        });
        showed(grown);
        return;
    }
    set(&Profile::character, *stage);
}

void AppModel::showed(const std::string& stage) {
    Growth growth = growth_;
    growth.showed(stage);
    setGrowth(std::move(growth));
    saveGrowth();
}

void AppModel::saveGrowth() {
    // Growth is the user's own record: only the real run writes it.
    if (!folder_ || !writesFiles()) return;
    if (!GrowthFile::write(growth_, *folder_)) Log::problem(Log::Category::storage, "the growth was not saved");
}

void AppModel::reduceMotionSettingChanged() {
    setReduceMotion(services_.reduceMotion && services_.reduceMotion());
    if (!pet_) return;
    pet_->setReduceMotion(reduceMotion_);
    pet_->setWanders(profile_.wander && !reduceMotion_);
}

// Observable values --------------------------------------------------------------------------

QString AppModel::sceneName() const {
    return QString::fromLatin1(rawValue(scene_).data(), static_cast<qsizetype>(rawValue(scene_).size()));
}

QString AppModel::petStateName() const {
    return QString::fromLatin1(rawValue(petState_).data(), static_cast<qsizetype>(rawValue(petState_).size()));
}

void AppModel::setProfile(Profile profile) {
    if (profile == profile_) return;
    profile_ = std::move(profile);
    emit profileChanged();
}

void AppModel::setScene(SceneState scene) {
    if (scene == scene_) return;
    scene_ = scene;
    emit sceneChanged();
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

void AppModel::setGrowth(Growth growth) {
    if (growth == growth_) return;
    growth_ = std::move(growth);
    emit growthChanged();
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

void AppModel::setToday(std::string today) {
    if (today == today_) return;
    today_ = std::move(today);
    emit todayChanged();
}

void AppModel::setDayWithPet(std::optional<std::int64_t> day) {
    if (day == dayWithPet_) return;
    dayWithPet_ = day;
    emit dayWithPetChanged();
}

void AppModel::setDiaryLine(std::optional<std::string> line) {
    if (line == diaryLine_) return;
    diaryLine_ = std::move(line);
    emit diaryLineChanged();
}

void AppModel::setFoxSeconds(std::int64_t seconds) {
    if (seconds == foxSeconds_) return;
    foxSeconds_ = seconds;
    emit foxSecondsChanged();
}

// The Collection and the wardrobe ---------------------------------------------------------------

namespace {

std::optional<std::string> stageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes.str();
}

} // namespace

void AppModel::loadCollection() {
    const std::optional<std::filesystem::path> stage = services_.stage ? services_.stage() : std::nullopt;
    bool manifestRead = false;
    if (stage) {
        if (const auto bytes = stageFile(*stage / "assets" / "manifest.json"))
            if (auto read = PackCatalog::read(*bytes)) {
                catalog_ = std::move(*read);
                manifestRead = true;
            }
        if (const auto bytes = stageFile(*stage / "data" / "outfits.json")) {
            Wardrobe read = Wardrobe::read(*bytes);
            if (read != wardrobe_) {
                wardrobe_ = std::move(read);
                emit wardrobeChanged();
            }
        }
    }
    // Only a read catalogue can say a character is no longer offered; without one the stored
    // outfit stays as it is, since nothing says which pieces exist.
    if (!wardrobe_.items.empty()) {
        const Outfit cleaned = wardrobe_.clean(profile_.outfit);
        if (cleaned != profile_.outfit) {
            Profile profile = profile_;
            profile.outfit = cleaned;
            setProfile(std::move(profile));
            save();
        }
    }

    if (folder_) {
        const ClaimsFound found = ClaimsFile::find(*folder_, services_.now(), onDamage(options_));
        if (found.kind == ClaimsFound::Kind::unreadable)
            Log::problem(Log::Category::storage, "the claims could not be read");
        const ClaimsOpening opening = ClaimsFile::open(found, profile_.character, growth_, today_);
        setClaims(opening.claims);
        if (opening.write) saveClaims();
        if (opening.carried) {
            Log::note(Log::Category::storage, "a dragon from before the Collection was kept");
            setUnnamedCarried(PetCollection::item("dragon"));
        }
    }

    if (manifestRead) {
        const PackCatalog::Resolved resolved = catalog_.resolve(profile_.character, today_);
        if (resolved.fellBack) {
            setFellBack(true);
            Profile profile = profile_;
            profile.character = resolved.character;
            setProfile(std::move(profile));
            save();
        }
    }
}

void AppModel::saveClaims() {
    // The claims are the user's own record: only the real run writes them.
    if (!folder_ || !writesFiles()) return;
    if (!ClaimsFile::write(claims_, *folder_).ok()) Log::problem(Log::Category::storage, "the claims were not saved");
}

void AppModel::setClaims(Claims claims) {
    if (claims == claims_) return;
    claims_ = std::move(claims);
    emit claimsChanged();
    emit profileChanged();
}

void AppModel::setUnnamedCarried(std::optional<CollectionItem> item) {
    if (item == unnamedCarried_) return;
    unnamedCarried_ = std::move(item);
    emit unnamedCarriedChanged();
}

std::string AppModel::shownName() const {
    if (const Claim* claim = claims_.claim(profile_.character); claim && claim->name) return *claim->name;
    return profile_.petName;
}

std::vector<std::string> AppModel::wornOutfit() const {
    // Before a wardrobe is read nothing says which pieces exist: the outfit goes as stored.
    if (wardrobe_.items.empty()) return profile_.outfit;
    return wardrobe_.wearable(profile_.outfit, profile_.giftsOpened);
}

std::vector<CollectionItem> AppModel::collection() const {
    const std::vector<std::string> offered = catalog_.characters(today_);
    std::vector<CollectionItem> items;
    for (const CollectionItem& item : PetCollection::items())
        for (const std::string& character : offered)
            if (const auto of = PetCollection::item(character); of && *of == item) {
                items.push_back(item);
                break;
            }
    return items;
}

PetCollection::Standing AppModel::standing(const CollectionItem& item) const {
    return PetCollection::standing(item, claims_, foxSeconds_);
}

bool AppModel::claim(const CollectionItem& item, const std::string& name) {
    Claims claims = claims_;
    if (!claims.take(item, name, foxSeconds_, today_, PetID::make())) return false;
    Log::note(Log::Category::settings, "a character of the Collection was taken");
    setClaims(std::move(claims));
    saveClaims();
    choose(item.line);
    return true;
}

void AppModel::name(const CollectionItem& item, const std::string& name) {
    setUnnamedCarried(std::nullopt);
    if (!claims_.has(item.line)) return;
    Claims claims = claims_;
    claims.name(item.line, name);
    const bool changed = claims != claims_;
    setClaims(std::move(claims));
    if (changed) saveClaims();
    const Claim* claim = claims_.claim(item.line);
    if (Growth::choice(profile_.character) == item.line && claim && claim->name && pet_) pet_->send(ShellText::named);
}

void AppModel::wear(const std::optional<std::string>& id, OutfitSlot slot) {
    if (id && !wardrobe_.mayWear(*id, profile_.giftsOpened)) return;
    set(&Profile::outfit, wardrobe_.wear(id, slot, profile_.outfit));
}

void AppModel::takeAllOff() {
    set(&Profile::outfit, Outfit{});
}

std::optional<std::string> AppModel::worn(OutfitSlot slot) const {
    for (const auto& id : wornOutfit())
        if (const auto* item = wardrobe_.item(id); item && item->slot == slot) return id;
    return std::nullopt;
}

const Wardrobe::Pack* AppModel::wrappedGift(const std::string& id) const {
    for (const auto& pack : wardrobe_.packs)
        if (pack.gift && *pack.gift == id &&
            std::find(profile_.giftsOpened.begin(), profile_.giftsOpened.end(), pack.id) == profile_.giftsOpened.end())
            return &pack;
    return nullptr;
}

void AppModel::openGift(const std::string& packId) {
    const auto pack = std::find_if(wardrobe_.packs.begin(), wardrobe_.packs.end(),
                                   [&](const Wardrobe::Pack& p) { return p.id == packId; });
    if (pack == wardrobe_.packs.end() || !pack->gift) return;
    const Wardrobe::Item* item = wardrobe_.item(*pack->gift);
    if (!item) return;
    std::vector<std::string> opened = profile_.giftsOpened;
    if (std::find(opened.begin(), opened.end(), pack->id) != opened.end()) return;
    opened.push_back(pack->id);
    const std::string gift = item->id;
    const OutfitSlot slot = item->slot;
    set(&Profile::giftsOpened, std::move(opened));
    wear(gift, slot);
}

// Together -----------------------------------------------------------------------------------

void AppModel::attachTogether() {
    // Only the real run meets the partner: a hidden or measuring run keeps to itself.
    if (!services_.together || together_ || !folder_ || !writesFiles()) return;
    together_ = services_.together();
    if (!together_) return;
    Together& together = together_->controller();
    together.attach(*folder_, keys_.get());
    QPointer<AppModel> self(this);
    together.setMultiplayer = [self](bool on) {
        if (self) self->set(&Profile::multiplayer, on);
    };
    together.multiplayerOn = [self] { return self && self->profile_.multiplayer; };
    together.mine = [self] {
        PartnerCard::Mine mine;
        if (!self) return mine;
        mine.nickname = self->profile_.nickname;
        mine.petName = self->profile_.petName;
        mine.character = self->profile_.character;
        mine.accent = self->profile_.accent;
        mine.version = QCoreApplication::applicationVersion().toStdString();
        return mine;
    };
    together.onScenePlayed = [self](const std::string& scene) {
        if (self && self->pet_) self->cared(CareSource::together, "scene." + scene, self->pet_->character());
    };
    together.session().update(profile_.togetherPaused, profile_.muteEffects, profile_.autoAccept);
}

void AppModel::wireTogether(PetControl& pet) {
    if (!together_) return;
    QPointer<AppModel> self(this);
    PetControl* raw = &pet;
    Together& together = together_->controller();
    together.stage = [self](const std::string& text) {
        if (self && self->pet_) self->pet_->send(text);
    };
    together.partnerShownChanged = [self](bool shown) {
        if (self && self->pet_) self->pet_->setPartnerShown(shown);
    };
    together.markChanged = [self](const Together::Mark& mark) {
        if (self && self->pet_) self->pet_->markTogether(mark.shown, mark.waiting, mark.askedNow);
    };
    together.felt = [self](const std::string& name, const std::string& gesture, Accent accent) {
        if (self && self->pet_) self->pet_->feltBy(name, gesture, accent);
    };
    pet.onTouch = [self, raw](const std::string& gesture, const std::string& zone) {
        if (self && self->together_ && self->pet_.get() == raw)
            self->together_->controller().session().touched(gesture, zone);
    };
    auto counted = std::move(pet.onGesture);
    pet.onGesture = [self, raw, counted](const std::string& gesture) {
        if (self && self->together_ && self->pet_.get() == raw) self->together_->controller().petTouched(gesture);
        if (counted) counted(gesture);
    };
    auto readied = std::move(pet.onReady);
    pet.onReady = [self, raw, readied] {
        if (readied) readied();
        if (!self || !self->together_ || self->pet_.get() != raw) return;
        self->presenceChanged();
        const Together::Mark& mark = self->together_->controller().published().mark;
        raw->markTogether(mark.shown, mark.waiting, mark.askedNow);
        self->together_->controller().stageReady();
    };
}

void AppModel::presenceChanged() {
    if (!together_) return;
    PresenceInputs inputs;
    inputs.multiplayer = profile_.multiplayer;
    inputs.appearAway = profile_.appearAway;
    inputs.paused = scene_ != SceneState::running;
    inputs.petAsleep = petState_ == PetState::asleepIdle || petState_ == PetState::asleepPresent;
    together_->controller().setInputs(inputs);
}

std::optional<int> AppModel::localHour() const {
    if (!services_.now || !services_.calendar) return std::nullopt;
    const auto local = services_.calendar->local(services_.now());
    if (!local) return std::nullopt;
    return local->hour;
}

} // namespace pelorix
