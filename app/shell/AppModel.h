#pragma once
// The one application model: the observable state every window and the tray item read, the owner
// of the profile and its file, of growth and the pet's time counters, and of the long-lived
// controllers (the pet, the update checker, the system-state watcher). Each property tells its
// observers only when a write changes its value.
#include "petlife/Calendar.h"
#include "petlife/Growth.h"
#include "petlife/Needs.h"
#include "petlife/NeedsUpkeep.h"
#include "petlife/PetState.h"
#include "petlife/Vitals.h"
#include "shell/Lifecycle.h"
#include "shell/LoginItem.h"
#include "shell/NeedNotices.h"
#include "shell/PetControl.h"
#include "packs/Collection.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"
#include "storage/KeyStore.h"
#include "storage/LaunchGuard.h"
#include "storage/LaunchOptions.h"
#include "storage/Profile.h"
#include "storage/ProfileStore.h"
#include "storage/ScenePlace.h"
#include "weather/Usage.h"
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
    Q_PROPERTY(QString today READ todayText NOTIFY todayChanged)
    Q_PROPERTY(int dayWithPet READ dayWithPetNumber NOTIFY dayWithPetChanged)
    Q_PROPERTY(QString diaryLine READ diaryLineText NOTIFY diaryLineChanged)
    Q_PROPERTY(qint64 foxSeconds READ foxSeconds NOTIFY foxSecondsChanged)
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
    // One use for the daily usage report (counted only while the feed is on and the user allows it).
    void countUse(std::string_view name);
    UsageFeed& usage() { return *usage_; }
    Weather& weather() { return *weather_; }
    // The weather of this moment and the day's story as the weather feed last told them.
    const std::optional<WeatherNow>& weatherNow() const { return weatherNow_; }
    const std::optional<std::string>& weatherStory() const { return weatherStory_; }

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
    const std::string& today() const { return today_; }
    const Growth& growth() const { return growth_; }
    std::optional<std::int64_t> dayWithPet() const { return dayWithPet_; }
    const std::optional<std::string>& diaryLine() const { return diaryLine_; }
    std::int64_t foxSeconds() const { return foxSeconds_; }

    // Derived for the views.
    std::string shownName() const;
    std::vector<std::string> wornOutfit() const;

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    const LaunchOptions& options() const { return options_; }
    PetControl* pet() const { return pet_.get(); }
    const LaunchGuard* launchGuard() const { return launchGuard_ ? &*launchGuard_ : nullptr; }
    Lifecycle& lifecycle() { return lifecycle_; }
    Updates* updates() const { return updates_; }
    bool locks() const { return locks_; }
    TogetherRuntime* together() const { return together_.get(); }

    QString sceneName() const;
    QString petStateName() const;
    QString todayText() const { return QString::fromStdString(today_); }
    int dayWithPetNumber() const { return dayWithPet_ ? static_cast<int>(*dayWithPet_) : 0; }
    QString diaryLineText() const { return diaryLine_ ? QString::fromStdString(*diaryLine_) : QString(); }

    // The Collection and the wardrobe: the stage's outfits and character packs, the claims of
    // "claims.json", and the actions the Collection and Wardrobe windows call.
    const Wardrobe& wardrobe() const { return wardrobe_; }
    const PackCatalog& catalog() const { return catalog_; }
    const Claims& claims() const { return claims_; }
    const std::optional<CollectionItem>& unnamedCarried() const { return unnamedCarried_; }
    void setUnnamedCarried(std::optional<CollectionItem> item);
    // The Collection items of the characters offered today.
    std::vector<CollectionItem> collection() const;
    PetCollection::Standing standing(const CollectionItem& item) const;
    // Takes a ready item with the name as typed and a new pet id, saves the claims and puts the
    // character on the desktop; a refused take changes nothing.
    bool claim(const CollectionItem& item, const std::string& name);
    // Renames a taken item's claim; the stage hears of it when that character is on the desktop.
    void name(const CollectionItem& item, const std::string& name);
    // Puts a piece on in its slot, or with no id takes the slot's piece off; a wrapped gift is refused.
    // The one way the outfit changes, so every window shows what the pet wears.
    void wear(const std::optional<std::string>& id, OutfitSlot slot);
    void takeAllOff();
    std::optional<std::string> worn(OutfitSlot slot) const;
    const Wardrobe::Pack* wrappedGift(const std::string& id) const;
    // Records the pack's gift as opened and puts the piece on; an opened or unknown pack changes nothing.
    void openGift(const std::string& packId);
    void saveClaims();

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
    void todayChanged();
    void growthChanged();
    void dayWithPetChanged();
    void diaryLineChanged();
    void foxSecondsChanged();
    void wardrobeChanged();
    void claimsChanged();
    void unnamedCarriedChanged();
    // The model asked the pet controller for a pet (one per start).
    void petStartRequested();
    void weatherChanged();

  private:
    void load(const LaunchOptions& options);
    void save();
    void begin();
    void startPet();
    void startWeather();
    void cared(CareSource source, const std::optional<std::string>& first, const std::string& showing);
    void applyLoginItem();

    void configure(PetControl& pet);
    void wire(PetControl& pet);
    void ready();
    void stateReported(PetState state);
    void started(PetControl* pet, bool started);
    void readyForShow();
    void alert(const Needs& needs);
    void notificationsChanged();
    void kept(const std::map<std::string, double>& numbers, const std::string& showing);
    void attachTogether();
    void wireTogether(PetControl& pet);
    void presenceChanged();
    void told(const PetTime& time, double now);

    void applyFrom(const Profile& old);
    void setProfile(Profile profile);
    void grew(const std::optional<std::string>& stage);
    void showed(const std::string& stage);
    void saveGrowth();
    void retire(std::unique_ptr<PetControl> pet);
    bool writesFiles() const;

    void setScene(SceneState scene);
    void setPetState(PetState state);
    void setNeeds(const Needs& needs);
    void setGrowth(Growth growth);
    void setFellBack(bool fellBack);
    void setReduceMotion(bool on);
    void setNotificationsDenied(bool denied);
    void setToday(std::string today);
    void setDayWithPet(std::optional<std::int64_t> day);
    void setDiaryLine(std::optional<std::string> line);
    void setFoxSeconds(std::int64_t seconds);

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
    std::string today_;
    Growth growth_;
    std::optional<std::int64_t> dayWithPet_;
    std::optional<std::string> diaryLine_;
    std::int64_t foxSeconds_ = 0;

    std::optional<ProfileStore> store_;
    std::optional<std::filesystem::path> folder_;
    std::unique_ptr<KeyStore> keys_;
    std::optional<LaunchGuard> launchGuard_;
    std::unique_ptr<PetControl> pet_;
    // Earlier pets whose start has not answered yet; each is discarded when it does.
    std::vector<std::unique_ptr<PetControl>> retired_;
    LaunchOptions options_;
    bool locks_ = false;
    bool entered_ = false;
    bool launchBegun_ = false;
    Lifecycle lifecycle_;
    std::optional<NeedsAlerts> alerts_;
    std::optional<StageShow::Moment> showMoment_ = StageShow::Moment::launch;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<UsageFeed> usage_;
    Wardrobe wardrobe_;
    PackCatalog catalog_ = PackCatalog::initial();
    Claims claims_;
    std::optional<CollectionItem> unnamedCarried_;
    void loadCollection();
    void setClaims(Claims claims);
    std::unique_ptr<Weather> weather_;
    std::optional<WeatherNow> weatherNow_;
    std::optional<std::string> weatherStory_;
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
            changed.character = growth_.resolve(changed.character);
        }
    }
    setProfile(changed.sanitized());
    save();
    applyFrom(old);
    usage_->changed(old, profile_);
}

} // namespace pelorix
