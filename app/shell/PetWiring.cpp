/*
 * Creates the pet, gives it the profile's settings, connects its hooks to the app model and takes
 * it down again. wireTogether wraps hooks that wire has installed, so wire has to run first. The
 * hooks hold a QPointer to the model, and several also compare the pet they were made for with the
 * current one, so that late calls from a replaced pet are dropped. A replaced pet waits in
 * retired_ until its start answers in started. After that, apply passes on only what differs
 * between the old profile and the present one.
 */
#include "shell/PetWiring.h"

#include "protocol/ShellText.h"
#include "shell/AppModel.h"
#include "storage/Log.h"
#include "together/PartnerFigure.h"
#include "together/TogetherRuntime.h"
#include "together/TogetherSession.h"

#include <QPointer>

namespace pelorix {

namespace {

// Folds a switch and its hours into one optional, the form the pet itself returns, so the two can
// be compared directly. Switched off gives nullopt, whatever the hours are.
std::optional<HourSet> taken(bool on, const HourSet& hours) {
    return on ? std::optional<HourSet>(hours) : std::nullopt;
}

} // namespace

PetControl* PetWiring::make() {
    // The earlier pet stays alive in retired_ while its start is unanswered. That keeps its
    // address taken, so the new pet cannot share it and the pointer comparisons in the hooks can
    // tell the two apart.
    retire(std::move(pet_));
    pet_ = model_.services_.makePet(model_.files_.options(), 1.0, true);
    return pet_.get();
}

void PetWiring::retire(std::unique_ptr<PetControl> pet) {
    if (pet) retired_.push_back(std::move(pet));
}

void PetWiring::configure(PetControl& pet) {
    const Profile& profile = model_.profile_;
    const double now = model_.services_.now();
    pet.resize(height(profile.size));
    // The stage is loaded again only for a different character, and after setCharacter, so that it
    // loads with the new one.
    if (profile.character != pet.character()) {
        pet.setCharacter(profile.character);
        pet.loadStage();
    }
    pet.settings().setOutfit(model_.collection_.wornOutfit());
    pet.settings().setReduceMotion(model_.reduceMotion_);
    // Reduced motion overrides the profile: with wander on and reduced motion on, the pet is told
    // not to wander. apply uses the same rule.
    pet.settings().setWanders(profile.wander && !model_.reduceMotion_);
    pet.settings().setFastWalk(profile.walkPace == WalkPace::fast);
    pet.settings().setSoundOn(profile.sound);
    pet.settings().setVolume(profile.volume);
    pet.settings().setChirpVolumes();
    pet.settings().setSleepsWhenIdle(profile.sleepWhenIdle);
    // The pet's present hours are read back first, so the daytime is refreshed only when they
    // really change. Quiet hours and seasons below work the same way.
    if (const auto bed = taken(profile.bedtimeOn, profile.bedtimeHours); bed != pet.settings().bedtimeHours()) {
        pet.settings().setBedtimeHours(bed);
        pet.refreshDaytime(now);
    }
    if (const auto quiet = taken(profile.quietOn, profile.quietHours); quiet != pet.settings().quietHours()) {
        pet.settings().setQuietHours(quiet);
        pet.refreshDaytime(now);
    }
    if (profile.seasons != pet.settings().seasons()) {
        pet.settings().setSeasons(profile.seasons);
        pet.refreshDaytime(now);
    }
    pet.settings().setHeld(model_.held_);
    // Comes last, when every setting above is in place.
    pet.reconsiderState();
}

void PetWiring::wire(PetControl& pet) {
    QPointer<AppModel> self(&model_);
    PetControl* watched = &pet;
    model_.lifecycle_.watch(pet.panel(), [self, watched](bool unseen, bool personAway) {
        // The watched pointer is only compared here. It is used further down once it is known to
        // be the current pet, which pet_ keeps alive.
        if (!self || self->pet() != watched) return;
        watched->settings().setPersonAway(personAway);
        watched->settings().setUnseen(unseen);
        watched->reconsiderState();
        // The wake-up timer does not count the time the computer slept: look at the clock again.
        self->feeds_.weather().core().woke();
    });
    PetControl* raw = &pet;
    pet.onReady = [self] {
        if (self) self->ready();
    };
    pet.onNeeds = [self](const Needs& needs) {
        // Needs equal to the ones the model holds stop here, so the same needs do not raise an
        // alert twice.
        if (!self || needs == self->needs_) return;
        self->setNeeds(needs);
        self->alert(needs);
    };
    pet.onKeep = [self](const std::map<std::string, double>& numbers, const std::string& showing) {
        if (self) self->kept(numbers, showing);
    };
    pet.onGesture = [self](const std::string& gesture) {
        if (self) self->feeds_.countGesture(gesture);
    };
    pet.onCare = [self](CareSource source, const std::optional<std::string>& first, const std::string& showing) {
        if (self) self->cared(source, first, showing);
    };
    pet.onTime = [self](const PetTime& time) {
        if (self) self->record_.told(time, self->services_.now(), *self->services_.calendar);
    };
    pet.onFailed = [self, raw] {
        // A retired pet that fails late must not mark the scene of its successor as failed.
        if (self && self->pet() == raw) self->setScene(SceneState::failed);
    };
    pet.onState = [self, raw](PetState state) {
        if (!self) return;
        self->setPetState(state);
        if (self->pet() == raw && raw->stagePaused() && self->scene_ != SceneState::pausedByStage)
            self->setScene(SceneState::pausedByStage);
    };
}

void PetWiring::wireTogether(PetControl& pet) {
    if (!model_.together_) return;
    QPointer<AppModel> self(&model_);
    PetControl* raw = &pet;
    // These hooks look up the current pet at each call instead of keeping the one passed in, so
    // they follow the model to a new pet, and do nothing while there is none.
    Together& together = model_.together_->controller();
    together.stage = [self](const std::string& text) {
        if (self && self->pet()) self->pet()->send(text);
    };
    together.figure().shownChanged = [self](bool shown) {
        if (self && self->pet()) self->pet()->setPartnerShown(shown);
    };
    together.markChanged = [self](const Together::Mark& mark) {
        if (self && self->pet()) self->pet()->markTogether(mark.shown, mark.waiting, mark.askedNow);
    };
    together.felt = [self](const std::string& name, const std::string& gesture, Accent accent) {
        if (self && self->pet()) self->pet()->feltBy(name, gesture, accent);
    };
    pet.onTouch = [self, raw](const std::string& gesture, const std::string& zone) {
        if (self && self->together_ && self->pet() == raw)
            self->together_->controller().session().touched(gesture, zone);
    };
    // Takes over the hook that wire set and calls it after telling the friend's side. wire assigns
    // onGesture outright, so in the reverse order this wrapper would be lost and only the count
    // would remain.
    auto counted = std::move(pet.onGesture);
    pet.onGesture = [self, raw, counted](const std::string& gesture) {
        if (self && self->together_ && self->pet() == raw) self->together_->controller().petTouched(gesture);
        if (counted) counted(gesture);
    };
    // The model's own ready step runs first. The model and the pet are checked after it, because
    // that step may have changed either. Then the mark is sent as it stands, since markChanged
    // reports only changes.
    auto readied = std::move(pet.onReady);
    pet.onReady = [self, raw, readied] {
        if (readied) readied();
        if (!self || !self->together_ || self->pet() != raw) return;
        self->presenceChanged();
        const Together::Mark& mark = self->together_->controller().published().mark;
        raw->markTogether(mark.shown, mark.waiting, mark.askedNow);
        self->together_->controller().stageReady();
    };
}

void PetWiring::start(PetControl& pet) {
    QPointer<AppModel> self(&model_);
    PetControl* watched = &pet;
    // The weak pointer covers the model's teardown: a QPointer clears only when the QObject base
    // is destroyed, which is after the model's own members are gone.
    pet.start([self, alive = std::weak_ptr<bool>(model_.alive_), watched](bool started) {
        if (alive.expired() || !self) return;
        self->wiring_.started(watched, started);
    });
}

void PetWiring::started(PetControl* pet, bool started) {
    // The answer comes from a pet that has been replaced. Whether its start succeeded no longer
    // matters: it is looked up among the retired ones by address and torn down. A pointer found in
    // neither place is ignored without being dereferenced.
    if (pet_.get() != pet) {
        for (auto it = retired_.begin(); it != retired_.end(); ++it)
            if (it->get() == pet) {
                // Ownership moves out and the entry is erased before discard runs, so the list is
                // already consistent if the teardown calls back into this class. The pet is freed
                // at the end of this block.
                std::unique_ptr<PetControl> old = std::move(*it);
                retired_.erase(it);
                old->discard();
                break;
            }
        return;
    }
    if (started) {
        pet->overFullScreen(model_.profile_.overFullScreen);
        // The model may have been hidden while the scene was starting.
        if (!model_.shown_) pet->show(false);
        return;
    }
    Log::problem(Log::Category::stage, "the scene could not start");
    model_.setScene(SceneState::failed);
}

// The model's profile must already hold the new values, as old is compared with it. Character,
// hours and seasons are also compared with what the pet has, so a pet that already agrees does not
// load its stage or refresh its daytime again.
void PetWiring::apply(const Profile& old) {
    const Profile& now = model_.profile_;
    if (PetControl* pet = pet_.get()) {
        const double moment = model_.services_.now();
        if (old.size != now.size) pet->resize(height(now.size));
        if (old.character != now.character && now.character != pet->character()) {
            pet->setCharacter(now.character);
            pet->loadStage();
        }
        // The worn outfit comes from the collection, so opened gifts are a reason to ask for it
        // again, just like a changed outfit.
        if (old.outfit != now.outfit || old.giftsOpened != now.giftsOpened) pet->settings().setOutfit(model_.collection_.wornOutfit());
        if (old.wander != now.wander) pet->settings().setWanders(now.wander && !model_.reduceMotion_);
        if (old.walkPace != now.walkPace) pet->settings().setFastWalk(now.walkPace == WalkPace::fast);
        if (old.sound != now.sound) pet->settings().setSoundOn(now.sound);
        if (old.volume != now.volume) {
            pet->settings().setVolume(now.volume);
            pet->settings().setChirpVolumes();
        }
        if (old.sleepWhenIdle != now.sleepWhenIdle) pet->settings().setSleepsWhenIdle(now.sleepWhenIdle);
        if (old.bedtime() != now.bedtime() && pet->settings().bedtimeHours() != now.bedtime()) {
            pet->settings().setBedtimeHours(now.bedtime());
            pet->refreshDaytime(moment);
        }
        if (old.quiet() != now.quiet() && pet->settings().quietHours() != now.quiet()) {
            pet->settings().setQuietHours(now.quiet());
            pet->refreshDaytime(moment);
        }
        if (old.seasons != now.seasons && pet->settings().seasons() != now.seasons) {
            pet->settings().setSeasons(now.seasons);
            pet->refreshDaytime(moment);
        }
        if (old.overFullScreen != now.overFullScreen) pet->overFullScreen(now.overFullScreen);
        // Clearing the name sends nothing to the pet.
        if (old.petName != now.petName && !now.petName.empty()) pet->send(ShellText::named);
    }
}

// Unlike retire, this does not wait for the pet's start to answer. Retired pets stay in their
// list.
void PetWiring::discard() {
    if (pet_) pet_->discard();
    pet_.reset();
}

// The objects themselves are freed later, with the members that own them.
void PetWiring::discardAll() {
    if (pet_) pet_->discard();
    for (auto& pet : retired_)
        pet->discard();
}

} // namespace pelorix
