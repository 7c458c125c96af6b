#pragma once
// The one application model: the observable state every window and the tray item read, the owner
// of the profile and of the long-lived controllers (the pet, the update checker, the system-state
// watcher), and what ties its pieces together: the data folder's files, the pet's record (growth and
// time), the Collection and wardrobe, the weather and usage feeds, and the pet's wiring. Each property tells its
// observers only when a write changes its value.
#include "petlife/Calendar.h"
#include "petlife/Growth.h"
#include "petlife/Needs.h"
#include "petlife/NeedsUpkeep.h"
#include "petlife/PetState.h"
#include "petlife/Vitals.h"
#include "shell/Lifecycle.h"
#include "shell/LoginItem.h"
#include "shell/ModelCollection.h"
#include "shell/ModelFeeds.h"
#include "shell/ModelFiles.h"
#include "shell/NeedNotices.h"
#include "shell/PetRecord.h"
#include "shell/PetControl.h"
#include "shell/PetWiring.h"
#include "storage/KeyStore.h"
#include "storage/LaunchOptions.h"
#include "storage/Profile.h"
#include "storage/ScenePlace.h"
#include "weather/Weather.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace pelorix {

class Updates;
class TogetherRuntime;

enum class MenuPage { weather, pet, time, together };

class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString scene READ sceneName NOTIFY sceneChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
    Q_PROPERTY(QString petState READ petStateName NOTIFY petStateChanged)
    Q_PROPERTY(bool notificationsDenied READ notificationsDenied NOTIFY notificationsDeniedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool fellBack READ fellBack NOTIFY fellBackChanged)
    Q_PROPERTY(bool needsLow READ needsLow NOTIFY needsChanged)

  public:
    // What the model is made with: how to find the data folder and make the key store, the pet
    // factory, the clock (seconds since 1970), the user's calendar, the login item and the
    // system's reduce-motion setting. Tests pass their own.
    struct Services {
        std::function<std::optional<std::filesystem::path>(const LaunchOptions&)> folder;
        std::function<std::unique_ptr<KeyStore>(const std::filesystem::path& folder)> keys;
        PetFactory makePet;
        std::function<double()> now;
        std::shared_ptr<const UserCalendar> calendar;
        std::shared_ptr<LoginItem> loginItem;
        std::function<bool()> reduceMotion;
        // Runs an action after a delay on the main thread (the stage-up show's wait).
        std::function<void(double seconds, std::function<void()> action)> later;
        // Posts need notifications; none: nothing is told.
        std::shared_ptr<NeedTeller> notifier;
        // The shipped stage folder (its manifest's packs and its outfits); none: the fox alone and
        // no wardrobe.
        std::function<std::optional<std::filesystem::path>()> stage;
        // Makes the weather feed's services from the clock; none: the application's own.
        std::function<Weather::Services(std::function<double()> now)> weather;
        // Makes the Together controller with its desktop side, once; none: no Together.
        std::function<std::unique_ptr<TogetherRuntime>()> together;
    };

    AppModel(Services services, Updates* updates, QObject* parent = nullptr);
    ~AppModel() override;

    // Start-up before the splash: loads everything from the data folder; shows nothing.
    void start(const LaunchOptions& options);
    // After the splash: counts the launch and starts the pet (once per process).
    void enter();
    // At quit: finishes the launch, keeps the pet's needs and time.
    void stop();
    // Empties the data folder and the key store; answers what could not be deleted.
    std::vector<std::string> deleteEverything();
    // One setting of the profile: saved, then the pet and the services brought in line.
    template <class T>
    void set(T Profile::*field, T value);
    void choose(const std::string& id);
    void renamePet(const std::string& name);
    // The system's reduce-motion setting may have changed: read again and handed to the pet.
    void reduceMotionSettingChanged();
    void setShown(bool shown);
    void setHeld(bool held);
    void startScene();

    const Profile& profile() const { return profile_; }
    // The hour on the user's clock now (0 to 23); absent without a clock or a calendar.
    std::optional<int> localHour() const;
    SceneState scene() const { return scene_; }
    bool shown() const { return shown_; }
    bool held() const { return held_; }
    PetState petState() const { return petState_; }
    const Needs& needs() const { return needs_; }
    bool needsLow() const { return needs_.anyLow(); }
    bool notificationsDenied() const { return notificationsDenied_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool fellBack() const { return fellBack_; }
    MenuPage menuPage() const { return menuPage_; }
    void setMenuPage(MenuPage page);
    // Derived for the views.
    std::string shownName() const;

    // The data folder and the files the model keeps there.
    ModelFiles& files() { return files_; }
    // The pet's growth, its days and time with the user, and the day it is.
    PetRecord& record() { return record_; }
    // The Collection and the wardrobe: what the Collection, Wardrobe and Settings windows show and change.
    ModelCollection& collection() { return collection_; }
    // The weather and the daily usage report.
    ModelFeeds& feeds() { return feeds_; }

    PetControl* pet() const { return wiring_.pet(); }
    Lifecycle& lifecycle() { return lifecycle_; }
    Updates* updates() const { return updates_; }
    TogetherRuntime* together() const { return together_.get(); }

    QString sceneName() const;
    QString petStateName() const;

  Q_SIGNALS:
    void profileChanged();
    void sceneChanged();
    void shownChanged();
    void heldChanged();
    void petStateChanged();
    void needsChanged();
    void notificationsDeniedChanged();
    void reduceMotionChanged();
    void fellBackChanged();
    void menuPageChanged();
    // The model asked the pet controller for a pet (one per start).
    void petStartRequested();

  private:
    friend class PetWiring;

    void load(const LaunchOptions& options);
    void save();
    void begin();
    void startPet();
    void cared(CareSource source, const std::optional<std::string>& first, const std::string& showing);
    void applyLoginItem();

    void ready();
    void stateReported(PetState state);
    void readyForShow();
    void alert(const Needs& needs);
    void notificationsChanged();
    void kept(const std::map<std::string, double>& numbers, const std::string& showing);
    void attachTogether();
    void presenceChanged();

    void applyFrom(const Profile& old);
    void setProfile(Profile profile);
    void grew(const std::optional<std::string>& stage);
    void showed(const std::string& stage);
    void saveGrowth();

    void setScene(SceneState scene);
    void setPetState(PetState state);
    void setNeeds(const Needs& needs);
    void setFellBack(bool fellBack);
    void setReduceMotion(bool on);
    void setNotificationsDenied(bool denied);

    Services services_;
    Updates* updates_;

    Profile profile_;
    SceneState scene_ = SceneState::starting;
    bool shown_ = true;
    bool held_ = false;
    PetState petState_ = PetState::hidden;
    Needs needs_;
    bool notificationsDenied_ = false;
    bool reduceMotion_ = false;
    bool fellBack_ = false;
    MenuPage menuPage_ = MenuPage::weather;
    PetRecord record_;

    ModelFiles files_;
    PetWiring wiring_{*this};
    bool entered_ = false;
    bool launchBegun_ = false;
    Lifecycle lifecycle_;
    std::optional<NeedsAlerts> alerts_;
    std::optional<StageShow::Moment> showMoment_ = StageShow::Moment::launch;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ModelCollection collection_{*this};
    void loadCollection();
    ModelFeeds feeds_;
    // Last, so it goes first: its callbacks reach the pet and the profile.
    std::unique_ptr<TogetherRuntime> together_;
};

template <class T>
void AppModel::set(T Profile::*field, T value) {
    const Profile old = profile_;
    if (old.*field == value) return;
    Profile changed = old;
    changed.*field = std::move(value);
    if constexpr (std::is_same_v<T, std::string>) {
        if (field == &Profile::character) {
            setFellBack(false);
            changed.character = record_.growth().resolve(changed.character);
        }
    }
    setProfile(changed.sanitized());
    save();
    applyFrom(old);
    feeds_.usage().changed(old, profile_);
}

} // namespace pelorix
