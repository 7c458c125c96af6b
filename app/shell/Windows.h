#pragma once
// The one owner of the application's ordinary windows: the splash, Welcome, the paused-launch window
// and the delete confirmation (the others join as they are built). At most one window of each kind: asking again
// brings the same one forward; closing one forgets it, so the next request builds it anew. Views are
// Qt Quick over the page objects below, whose texts and colours come from Pages.h.
#include "platform/locale/ShownCase.h"
#include "shell/Pages.h"

#include <QCoreApplication>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QQuickImageProvider>
#include <QQuickView>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace pelorix {

class AppModel;

class SplashPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(double frozen MEMBER frozen CONSTANT)
    Q_PROPERTY(double began MEMBER began CONSTANT)
    Q_PROPERTY(QColor paper READ paper NOTIFY schemeChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY schemeChanged)
    Q_PROPERTY(QColor ink2 READ ink2 NOTIFY schemeChanged)
    Q_PROPERTY(QColor rule READ rule NOTIFY schemeChanged)
    Q_PROPERTY(QColor amber READ amber NOTIFY schemeChanged)
  public:
    SplashPage(bool dark, bool reduceMotion, QObject* parent = nullptr)
        : QObject(parent), dark_(dark), reduce_(reduceMotion) {}
    // Set: the view shows that moment and does not run (NaN: it runs).
    double frozen = std::numeric_limits<double>::quiet_NaN();
    // When the splash was asked for (ms since 1970): the bar fills on the same clock as the start's
    // wait, however long the view takes to come up.
    double began = 0;
    QColor paper() const { return QColor::fromRgb(Notebook::paper.in(dark_)); }
    QColor ink() const { return QColor::fromRgb(Notebook::ink.in(dark_)); }
    QColor ink2() const { return QColor::fromRgb(Notebook::ink2.in(dark_)); }
    QColor rule() const { return QColor::fromRgb(Notebook::rule.in(dark_)); }
    QColor amber() const { return QColor::fromRgb(Notebook::amber.in(dark_)); }
    Q_INVOKABLE double breath(double t) const { return SplashLook::breath(t, reduce_); }
    Q_INVOKABLE double fill(double t) const { return SplashLook::fill(t); }
    bool dark() const { return dark_; }
    // The desktop's scheme may be heard only while the splash shows (its portal answers late).
    void setDark(bool dark) {
        if (dark == dark_) return;
        dark_ = dark;
        Q_EMIT schemeChanged();
    }

  Q_SIGNALS:
    void schemeChanged();

  private:
    bool dark_;
    bool reduce_;
};

class WelcomePage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro NOTIFY introChanged)
    Q_PROPERTY(QString neverHeading READ neverHeading CONSTANT)
    Q_PROPERTY(QStringList never MEMBER never_ CONSTANT)
    Q_PROPERTY(QString nameHeading READ nameHeading CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString nameLabel READ nameLabel CONSTANT)
    Q_PROPERTY(QString doneText READ doneText CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint_ CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString bedtime MEMBER bedtime_ CONSTANT)
  public:
    // `trayShown`: whether the desktop shows the program's tray item (the intro names the way in).
    WelcomePage(AppModel& model, std::function<void()> done, const WelcomeTexts::Build& build, bool trayShown = true,
                QObject* parent = nullptr);
    QString title() const { return QCoreApplication::translate("Menu", WelcomeTexts::title); }
    QString intro() const {
        return QCoreApplication::translate("Menu", trayShown_ ? WelcomeTexts::intro : WelcomeTexts::introWithoutTray);
    }
    void setTrayShown(bool shown);
    // The pet's name as the profile has it now: the field shows it until the user types.
    QString name() const;
    // The headings are set in capitals, as the user's language sets them.
    QString neverHeading() const { return shownCapitals(QCoreApplication::translate("Menu", WelcomeTexts::neverHeading)); }
    QString nameHeading() const { return shownCapitals(QCoreApplication::translate("Menu", WelcomeTexts::nameHeading)); }
    QString placeholder() const { return QCoreApplication::translate("Menu", WelcomeTexts::placeholder); }
    QString nameLabel() const { return QCoreApplication::translate("Menu", WelcomeTexts::nameLabel); }
    QString doneText() const { return QCoreApplication::translate("Menu", WelcomeTexts::done); }
    // Keeps the typed name as it stands, marks the profile welcomed and closes the page.
    Q_INVOKABLE void finish(const QString& name);

  Q_SIGNALS:
    void introChanged();
    void nameChanged();

  private:
    AppModel& model_;
    std::function<void()> done_;
    QStringList never_;
    QColor tint_;
    bool trayShown_;
    QString shownName_;
    // Empty unless the pet's bedtime runs now.
    QString bedtime_;
};

class PausedPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explain READ explain CONSTANT)
    Q_PROPERTY(QString laterText READ laterText CONSTANT)
    Q_PROPERTY(QString resumeText READ resumeText CONSTANT)
  public:
    PausedPage(AppModel& model, std::function<void()> close, QObject* parent = nullptr)
        : QObject(parent), model_(model), close_(std::move(close)) {}
    QString title() const { return QCoreApplication::translate("Menu", PausedTexts::title); }
    QString explain() const { return QCoreApplication::translate("Menu", PausedTexts::explain); }
    QString laterText() const { return QCoreApplication::translate("Menu", PausedTexts::later); }
    QString resumeText() const { return QCoreApplication::translate("Menu", PausedTexts::resume); }
    // Starts the paused scene and closes the window.
    Q_INVOKABLE void resume();
    Q_INVOKABLE void close();

  private:
    AppModel& model_;
    std::function<void()> close_;
};

class DeletePage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ran READ ran NOTIFY ranChanged)
    Q_PROPERTY(QString outcome READ outcome NOTIFY ranChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY ranChanged)
    Q_PROPERTY(QString ask READ ask CONSTANT)
    Q_PROPERTY(QString explain READ explain CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)
  public:
    DeletePage(std::function<std::vector<std::string>()> deleteEverything, std::function<void()> close,
               QObject* parent = nullptr)
        : QObject(parent), delete_(std::move(deleteEverything)), close_(std::move(close)) {}
    bool ran() const { return left_.has_value(); }
    QString outcome() const { return left_ ? QCoreApplication::translate("Menu", DeleteTexts::outcome(*left_).c_str()) : QString(); }
    QString footnote() const;
    QString ask() const { return QCoreApplication::translate("Menu", DeleteTexts::ask); }
    QString explain() const { return QCoreApplication::translate("Menu", DeleteTexts::explain); }
    QString cancelText() const { return QCoreApplication::translate("Menu", DeleteTexts::cancel); }
    QString confirmText() const { return QCoreApplication::translate("Menu", DeleteTexts::confirm); }
    QString closeText() const { return QCoreApplication::translate("Menu", DeleteTexts::close); }
    // Runs Delete Everything once; the page then shows what could not be deleted.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();
    const std::optional<std::vector<std::string>>& left() const { return left_; }

  signals:
    void ranChanged();

  private:
    std::function<std::vector<std::string>()> delete_;
    std::function<void()> close_;
    std::optional<std::vector<std::string>> left_;
};

// The Collection window's selected tab, shared for the life of the process; every opening of the
// Collection sets it to the tab its opener asks for. 0: characters, 1: wardrobe.
class CollectionTabs : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
  public:
    using QObject::QObject;
    int selected() const { return selected_; }
    void setSelected(int tab) {
        if (tab == selected_) return;
        selected_ = tab;
        emit selectedChanged();
    }
  signals:
    void selectedChanged();

  private:
    int selected_ = 0;
};

class Windows : public QObject {
    Q_OBJECT
  public:
    // `build`: what this build reaches over the network, which the Welcome page tells.
    explicit Windows(WelcomeTexts::Build build, QObject* parent = nullptr);
    ~Windows() override;

    // Shows the splash in the desktop's scheme (absent: the palette's); `seconds` later runs the
    // action and fades the splash out, once `petWaiting` (asked after the action) says no pet is
    // waiting for its first frame, or after LaunchSplash's longest wait.
    void showSplash(std::function<void()> then, bool reduceMotion, double seconds = 3.0,
                    std::optional<bool> dark = std::nullopt, std::function<bool()> petWaiting = {});
    // The desktop's scheme changed: a splash still showing takes it, as every other window does.
    void setSplashDark(bool dark);
    // Runs the action once the splash is gone, at once when none shows: the windows of the start
    // come after it, one window at a time.
    void afterSplash(std::function<void()> action);
    // Builds Welcome the first time; brings it forward without taking the focus. Its view is made
    // by the maker the program hands in (it is built on the windows' shared building blocks, which
    // live above this library), over the page object it is given.
    using WelcomeMaker = std::function<QQuickView*(AppModel& model, WelcomePage* page)>;
    void setWelcomeMaker(WelcomeMaker maker) { welcomeMaker_ = std::move(maker); }
    void showWelcome(AppModel& model);
    // Whether the desktop shows the program's tray item: Welcome names the way in that there is.
    void setTrayShown(bool shown);
    // Closes an open confirmation and always builds a new one, so it starts without a result.
    void confirmDelete(AppModel& model);
    // After the model entered: Welcome for a user not yet welcomed, and where no tray item is shown
    // (the only other place that offers to start it) a scene paused at launch says so in a small
    // window of its own that offers to start the pet.
    void afterEntering(AppModel& model, bool trayShown);

    // The Settings and Feedback windows are made and kept by their own library, which the program
    // hands in here; without one these open nothing. `tab` is a Settings tab's name, empty for the
    // tab chosen last.
    std::function<void(AppModel& model, const std::string& tab)> settingsOpener;
    std::function<void(AppModel& model)> feedbackOpener;
    void openSettings(AppModel& model, const std::string& tab = {}) {
        if (settingsOpener) settingsOpener(model, tab);
    }
    void openFeedback(AppModel& model) {
        if (feedbackOpener) feedbackOpener(model);
    }

    QQuickView* splash() const { return splash_; }
    QQuickView* welcome() const { return welcome_; }
    QQuickView* confirm() const { return confirm_; }
    QQuickView* paused() const { return paused_; }

    // The Home window is made by `maker` (its views live beside the shell). openHome builds it the
    // first time and brings it to the front; its frame is kept under "home" between runs. While the
    // splash or Welcome shows, it waits for them: Welcome is answered first, on top.
    void setHomeMaker(std::function<QQuickView*(AppModel&)> maker) { homeMaker_ = std::move(maker); }
    void openHome(AppModel& model);
    QQuickView* home() const { return home_; }
    // While the Home window is the way in (no tray item, or the taskbar placement), closing it
    // minimises it to the task bar instead.
    void setHomeKept(bool kept) { homeKept_ = kept; }
    bool homeKept() const { return homeKept_; }

    // Whether the system's colours are dark.
    static bool darkScheme();
    // The application's icon for a view's "image://app/icon" (the view's engine takes it).
    static QQuickImageProvider* iconImages();

    // The Collection and Wardrobe windows: one of each, built by the maker the program hands in
    // (their views live in a library above this one).
    using CollectionMaker = std::function<QQuickView*(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs)>;
    void setCollectionMaker(CollectionMaker maker) { collectionMaker_ = std::move(maker); }
    // Shows the Collection on the tab (0 characters, 1 wardrobe), switching an open one to it.
    void openCollection(AppModel& model, int tab = 0);
    void openWardrobe(AppModel& model);
    QQuickView* collection() const { return collection_; }
    QQuickView* wardrobe() const { return wardrobe_; }
    CollectionTabs* collectionTabs() { return &collectionTabs_; }
    // The naming window of a dragon carried over from before the Collection: one at most; closing it
    // in any way means the dragon is not asked about again.
    using NamingMaker = std::function<QQuickView*(AppModel& model, std::function<void()> close)>;
    void setNamingMaker(NamingMaker maker) { namingMaker_ = std::move(maker); }
    void openNaming(AppModel& model);
    QQuickView* naming() const { return naming_; }
    // The pairing window: one at most, made by the maker the program hands in (its view lives with
    // the Together controller); `close` closes it. Closing it in any way ends the pairing under way.
    using PairingMaker = std::function<QQuickView*(AppModel& model, std::function<void()> close)>;
    void setPairingMaker(PairingMaker maker) { pairingMaker_ = std::move(maker); }
    void openPairing(AppModel& model);
    QQuickView* pairing() const { return pairing_; }

    // Called after one of these windows closed (and is on its way out).
    std::function<void()> closed;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QQuickView* build(const QString& qml, QObject* page, const QString& title, QSize size);
    void closing(QQuickView* view);
    // Sizes Welcome to the height its page asks for in the user's language, within the work area
    // (the page scrolls beyond it), centred the first time and moved in by the least distance after.
    void fitWelcome(bool centre);

    WelcomeTexts::Build build_;
    WelcomeMaker welcomeMaker_;
    bool trayShown_ = true;
    std::vector<std::function<void()>> afterSplash_;
    // The Home window was asked for while Welcome showed: it opens once Welcome is answered.
    AppModel* homeAfterWelcome_ = nullptr;
    QPointer<QQuickView> splash_;
    QPointer<SplashPage> splashPage_;
    QPointer<QQuickView> welcome_;
    QPointer<WelcomePage> welcomePage_;
    QPointer<QQuickView> confirm_;
    QPointer<QQuickView> paused_;
    AppModel* welcomeModel_ = nullptr;
    CollectionMaker collectionMaker_;
    CollectionTabs collectionTabs_;
    QPointer<QQuickView> collection_;
    QPointer<QQuickView> wardrobe_;
    NamingMaker namingMaker_;
    QPointer<QQuickView> naming_;
    AppModel* namingModel_ = nullptr;
    void present(QQuickView* view);
    // The windows placed once already (a closed one is deleted, and its next one is new).
    QSet<QQuickView*> placed_;
    std::function<QQuickView*(AppModel&)> homeMaker_;
    QPointer<QQuickView> home_;
    bool homeKept_ = false;
    PairingMaker pairingMaker_;
    QPointer<QQuickView> pairing_;
};

} // namespace pelorix
