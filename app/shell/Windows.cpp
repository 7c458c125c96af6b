/*
 * Builds and places the shell's windows and answers the buttons on their pages. A page calls back
 * into the window's close(), so a button and the title bar end on the same path: the Close event
 * reaches eventFilter, which hands the view to closing(), and that clears the window's pointer,
 * schedules the deletion and calls the closed hook. Those pointers are the shared state: an open
 * request reads them to choose between building and raising, so they must be cleared as soon as a
 * window starts to go. The windows of the start come in turn: the splash first, then the actions
 * queued in afterSplash_, with Home held back while Welcome is open.
 */
#include "shell/Windows.h"

#include "platform/quick/QuickView.h"
#include "shell/AppModel.h"
#include "shell/WorkArea.h"
#include "storage/LaunchGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPropertyAnimation>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QtMath>
#include <QScreen>
#include <QSettings>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

// The resource registration of shell_views.qrc (named at global scope).
extern int qInitResources_shell_views();

namespace pelorix {

namespace {

// The application's icon; its own drawing of a fox's head on an amber tile when it has none.
class IconProvider final : public QQuickImageProvider {
  public:
    IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // The picture is a square on the longer requested side: a request for 48 by 32 gives 48 by 48,
    // and one without a valid size gives 256. The out parameter reports that size before either
    // way of drawing is chosen.
    QImage requestImage(const QString&, QSize* size, const QSize& requested) override {
        const int side = requested.isValid() ? std::max(requested.width(), requested.height()) : 256;
        if (size) *size = QSize(side, side);
        const QIcon icon = QGuiApplication::windowIcon();
        // QIcon may answer with a smaller pixmap than asked, as it does not enlarge, so the image
        // is scaled to the reported size.
        if (!icon.isNull()) return icon.pixmap(side, side).toImage().scaled(side, side);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes below are given on a grid of 100 by 100. At a side of 256 one unit is 2.56
        // pixels, so the tile's edge at 4 falls at about 10 pixels.
        p.scale(side / 100.0, side / 100.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0x78, 0x2E));
        p.drawRoundedRect(QRectF(4, 4, 92, 92), 22, 22);
        QPainterPath head;
        head.moveTo(22, 30);
        head.lineTo(36, 46);
        head.lineTo(64, 46);
        head.lineTo(78, 30);
        head.lineTo(76, 58);
        head.quadTo(66, 80, 50, 84);
        head.quadTo(34, 80, 24, 58);
        head.closeSubpath();
        p.setBrush(QColor(0xF7, 0xE8, 0xCC));
        p.drawPath(head);
        p.setBrush(QColor(0x2B, 0x21, 0x18));
        p.drawEllipse(QPointF(40, 60), 3.5, 4.5);
        p.drawEllipse(QPointF(60, 60), 3.5, 4.5);
        p.drawEllipse(QPointF(50, 76), 4, 3);
        return image;
    }
};

} // namespace

WelcomePage::WelcomePage(AppModel& model, std::function<void()> done, const WelcomeTexts::Build& build,
                         bool trayShown, QObject* parent)
    : QObject(parent), model_(model), done_(std::move(done)),
      tint_(QColor::fromRgb(accentColor(model.profile().accent))), trayShown_(trayShown) {
    shownName_ = name();
    // A profile change that leaves the name alone emits nothing: the name is compared with the
    // last one announced, which is updated before the signal goes out.
    connect(&model_, &AppModel::profileChanged, this, [this] {
        if (name() == shownName_) return;
        shownName_ = name();
        emit nameChanged();
    });
    // Without a translation for the text, translate() gives the English back, so the lookup still
    // yields a sentence.
    const WelcomeTexts::Lookup lookup = [](const char* english) {
        return QCoreApplication::translate("Menu", english).toStdString();
    };
    // These sentences and the bedtime note are worked out once, here, and their properties are
    // declared constant, so they have to be in place before a view binds to the page.
    for (const auto& sentence : WelcomeTexts::never(build, lookup))
        never_.push_back(QString::fromStdString(sentence));
    if (const auto note = WelcomeTexts::bedtimeNote(model.profile(), model.localHour(), lookup))
        bedtime_ = QString::fromStdString(*note);
}

void WelcomePage::setTrayShown(bool shown) {
    if (shown == trayShown_) return;
    trayShown_ = shown;
    emit introChanged();
}

QString WelcomePage::name() const {
    return QString::fromStdString(model_.profile().petName);
}

// The order matters: the profile is marked welcomed before done_ closes the window, so closing()
// finds the mark set and does not set it a second time.
void WelcomePage::finish(const QString& name) {
    model_.set(&Profile::petName, name.toStdString());
    model_.set(&Profile::welcomed, true);
    if (done_) done_();
}

void PausedPage::resume() {
    model_.startScene();
    close();
}

void PausedPage::close() {
    if (close_) close_();
}

QString DeletePage::footnote() const {
    if (!left_) return {};
    const auto text = DeleteTexts::footnote(*left_);
    return text ? QString::fromStdString(*text) : QString();
}

// left_ is both the result and the sign that the deletion ran, so a second press returns at once.
// An empty list still counts as having run, which differs from no list at all. The one signal
// refreshes ran, outcome and footnote together, as they are read from the same value.
void DeletePage::confirm() {
    if (left_) return;
    left_ = delete_ ? delete_() : std::vector<std::string>{};
    emit ranChanged();
}

void DeletePage::close() {
    if (close_) close_();
}

Windows::Windows(WelcomeTexts::Build build, QObject* parent) : QObject(parent), build_(std::move(build)) {
    // The views live in this static library's resources: they are pulled in here.
    qInitResources_shell_views();
}

Windows::~Windows() {
    for (QQuickView* view : {splash_.data(), welcome_.data(), confirm_.data(), paused_.data(), home_.data()})
        delete view;
    // These views may already be gone, and the filter is removed through the pointer, so each is
    // tested first. The filter comes off before the deletion so that an event sent while the view
    // goes down does not reach closing().
    for (QQuickView* view : {collection_.data(), wardrobe_.data(), naming_.data(), pairing_.data()})
        if (view) {
            view->removeEventFilter(this);
            delete view;
        }
}

QQuickImageProvider* Windows::iconImages() {
    return new IconProvider;
}

bool Windows::darkScheme() {
    // Lightness runs from 0 to 255 and the middle decides: a window colour of lightness 50 is
    // dark, one of 128 is already light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QQuickView* Windows::build(const QString& qml, QObject* page, const QString& title, QSize size) {
    auto* view = makeQuickView(Log::Category::lifecycle, "a shell window's view did not load");
    view->engine()->addImageProvider(QStringLiteral("app"), new IconProvider);
    page->setParent(view);
    view->rootContext()->setContextProperty(QStringLiteral("page"), page);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(qml));
    view->setTitle(title);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    view->installEventFilter(this);
    return view;
}

void Windows::setSplashDark(bool dark) {
    // The page is a child of the splash view, so this pointer turns null once the view is deleted
    // and a late change of scheme is ignored.
    if (splashPage_) splashPage_->setDark(dark);
}

void Windows::showSplash(std::function<void()> then, bool reduceMotion, double seconds, std::optional<bool> dark,
                         std::function<bool()> petWaiting) {
    auto* page = new SplashPage(dark.value_or(darkScheme()), reduceMotion);
    splashPage_ = page;
    // Taken before the view is built, so the time spent loading it counts towards the splash's own
    // time.
    page->began = double(QDateTime::currentMSecsSinceEpoch());
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    QQuickView* view = build(QStringLiteral("qrc:/shell/qml/Splash.qml"), page, QString(), QSize(340, 380));
    view->setFormat(format);
    view->setColor(Qt::transparent);
    // It never takes a click and never the focus.
    view->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen |
                   Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    // The offset is half of the 340 by 380 window, which puts its middle on the middle of the work
    // area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        view->setPosition(screen->availableGeometry().center() - QPoint(170, 190));
    view->show();
    splash_ = view;
    QPointer<Windows> self(this);
    QPointer<QQuickView> shown(view);
    // Fades for 250 ms and cleans up at 300 ms, after the animation has had time to end. Both the
    // animation and the timer hang on the view, so they go with it if it is deleted sooner.
    const auto fadeOut = [self, shown] {
        if (!shown) return;
        auto* fade = new QPropertyAnimation(shown.data(), "opacity", shown.data());
        fade->setDuration(250);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        QTimer::singleShot(300, shown.data(), [self, shown] {
            if (!shown) return;
            shown->hide();
            shown->deleteLater();
            if (!self) return;
            // Cleared before the waiting actions run: deleteLater has not deleted the view yet,
            // and openHome would find the splash still there and queue itself again.
            self->splash_ = nullptr;
            // The list is moved out first, so an action that queues another one cannot change the
            // list being walked.
            const std::vector<std::function<void()>> waiting = std::exchange(self->afterSplash_, {});
            for (const auto& action : waiting)
                if (action) action();
        });
    };
    // The default 3.0 seconds becomes 3000 ms. The action runs even if the splash has gone by
    // then, but not once this object is destroyed, as the timer is bound to it.
    QTimer::singleShot(int(seconds * 1000), this,
                       [shown, fadeOut, then = std::move(then), petWaiting = std::move(petWaiting)] {
        if (then) then();
        if (!shown) return;
        // The pet starts now; the splash covers its start until its first frame is on the screen.
        const auto waiting = [petWaiting] { return petWaiting && petWaiting(); };
        // Asked first with no time waited; if the splash may go, no polling starts. A missing
        // petWaiting counts as no pet waiting.
        if (LaunchSplash::goes(0, waiting())) {
            fadeOut();
            return;
        }
        auto* watch = new QTimer(shown.data());
        watch->setInterval(50);
        // Counts from the end of the action, not from the showing of the splash. The handler holds
        // a copy, which keeps the same starting moment, so 1250 ms are passed on as 1.25 seconds.
        QElapsedTimer waited;
        waited.start();
        QObject::connect(watch, &QTimer::timeout, shown.data(), [watch, waited, waiting, fadeOut] {
            if (!LaunchSplash::goes(double(waited.elapsed()) / 1000, waiting())) return;
            // Stopped before the fade so that it starts once only; deleted later because this runs
            // inside the timer's own signal.
            watch->stop();
            watch->deleteLater();
            fadeOut();
        });
        watch->start();
    });
}

void Windows::afterSplash(std::function<void()> action) {
    if (!splash_) {
        if (action) action();
        return;
    }
    afterSplash_.push_back(std::move(action));
}

void Windows::setTrayShown(bool shown) {
    // Kept for a Welcome built later; one that is already open is told directly.
    trayShown_ = shown;
    if (welcome_ && welcomePage_) welcomePage_->setTrayShown(shown);
}

void Windows::showWelcome(AppModel& model) {
    // Remembered for closing(), which marks this model's profile as welcomed when the window is
    // closed without finishing.
    welcomeModel_ = &model;
    if (!welcome_ && welcomeMaker_) {
        QPointer<Windows> self(this);
        auto* page = new WelcomePage(model, [self] {
            if (self && self->welcome_) self->welcome_->close();
        }, build_, trayShown_);
        welcomePage_ = page;
        welcome_ = welcomeMaker_(model, page);
        if (!welcome_) {
            // The page was made without a parent, and no view came back to show it, so it is
            // deleted here.
            delete page;
            return;
        }
        welcome_->setTitle(QCoreApplication::translate("Menu", "Welcome"));
        welcome_->installEventFilter(this);
        // A text that changes its length while the page is open (the bedtime note) resizes it.
        if (QQuickItem* root = welcome_->rootObject())
            connect(root, &QQuickItem::implicitHeightChanged, this, [self] {
                if (self) self->fitWelcome(false);
            });
        fitWelcome(true);
    }
    if (!welcome_) return;
    welcome_->show();
    welcome_->raise();
}

void Windows::fitWelcome(bool centre) {
    QQuickItem* root = welcome_ ? welcome_->rootObject() : nullptr;
    if (!root) return;
    // Rounded up so that no fraction of a line is cut off: a height of 512.3 becomes 513. The
    // least height is 320 or the wanted height if that is smaller, so the minimum stays within the
    // maximum: 513 gives 320 to 513, and 280 gives exactly 280.
    const QSize wanted(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
    // Never so short that the page shows less than its first lines where the screen is small.
    const int least = std::min(wanted.height(), 320);
    welcome_->setMinimumSize(QSize(wanted.width(), least));
    welcome_->setMaximumSize(wanted);
    welcome_->resize(wanted);
    WorkArea::place(*welcome_, centre);
}

void Windows::confirmDelete(AppModel& model) {
    // The old window goes through closing(), which clears confirm_ before the new view is stored
    // there.
    if (confirm_) confirm_->close();
    QPointer<Windows> self(this);
    // The page keeps a bare pointer to the model, so the model has to outlive the window.
    AppModel* owner = &model;
    auto* page = new DeletePage([owner] { return owner->deleteEverything(); },
                                [self] {
                                    if (self && self->confirm_) self->confirm_->close();
                                });
    confirm_ = build(QStringLiteral("qrc:/shell/qml/Delete.qml"), page, QCoreApplication::translate("Menu", DeleteTexts::confirm),
                     QSize(420, 270));
    WorkArea::place(*confirm_, true);
    confirm_->show();
    confirm_->requestActivate();
}

void Windows::afterEntering(AppModel& model, bool trayShown) {
    trayShown_ = trayShown;
    // Naming is considered only for a user already welcomed, so these two windows are not opened
    // by the same call.
    if (!model.profile().welcomed) showWelcome(model);
    else if (model.collection().unnamedCarried()) openNaming(model);
    if (model.scene() != SceneState::pausedAtLaunch || trayShown || paused_) return;
    QPointer<Windows> self(this);
    auto* page = new PausedPage(model, [self] {
        if (self && self->paused_) self->paused_->close();
    });
    paused_ = build(QStringLiteral("qrc:/shell/qml/Paused.qml"), page, QStringLiteral("Pelorix"), QSize(400, 200));
    WorkArea::place(*paused_, true);
    paused_->show();
    paused_->raise();
}

void Windows::openHome(AppModel& model) {
    AppModel* owner = &model;
    // The whole request is repeated after the splash instead of carrying on here, so a Welcome
    // opened in the meantime is still noticed.
    if (splash_) {
        QPointer<Windows> self(this);
        afterSplash([self, owner] {
            if (self) self->openHome(*owner);
        });
        return;
    }
    if (welcome_) {
        // closing() picks this up when Welcome goes and opens Home then.
        homeAfterWelcome_ = owner;
        welcome_->raise();
        return;
    }
    if (!home_ && homeMaker_) {
        home_ = homeMaker_(model);
        if (!home_) return;
        home_->installEventFilter(this);
        const QSettings settings;
        const QRect kept = settings.value(QStringLiteral("windows/home")).toRect();
        const QRect keptFrame = settings.value(QStringLiteral("windows/homeFrame")).toRect();
        const QScreen* screen = home_->screen();
        const QRect free = screen ? screen->availableGeometry() : QRect();
        // The first Home window is centred; a kept place is used where it still meets the screen,
        // its frame moved inside the work area (a new window has no frame yet to go by). Never
        // larger than the work area leaves room for.
        const bool keptHere = kept.isValid() && (free.isNull() || free.intersects(kept));
        // Without a screen the free area is null and a valid kept place is accepted as it is.
        // Otherwise a window kept at x 2000 does not meet a single screen 1920 wide, so it is
        // centred instead.
        if (keptHere) {
            const QRect placed = WorkArea::kept(kept, keptFrame, free);
            // The minimum size wins over a smaller kept one: 600 by 300 with a minimum of 640 by
            // 400 opens at 640 by 400, from the same top left corner.
            home_->setGeometry(QRect(placed.topLeft(), placed.size().expandedTo(home_->minimumSize())));
        } else {
            WorkArea::place(*home_, true);
        }
    }
    if (!home_) return;
    home_->show();
    home_->raise();
    home_->requestActivate();
}

bool Windows::eventFilter(QObject* watched, QEvent* event) {
    // A kept Home does not reach closing(): the event is refused and swallowed, so home_ stays set
    // and its place is not saved here. While the application object is being destroyed the close
    // goes through.
    if (event->type() == QEvent::Close && homeKept_ && watched == home_.data() && !QCoreApplication::closingDown()) {
        event->ignore();
        home_->showMinimized();
        return true;
    }
    if (event->type() == QEvent::Close)
        if (auto* view = qobject_cast<QQuickView*>(watched)) closing(view);
    return QObject::eventFilter(watched, event);
}

// Each pointer is cleared by hand because the view lives on until the event loop deletes it; until
// then a new request would bring the dying window forward. A view that matches none of them is
// left alone.
void Windows::closing(QQuickView* view) {
    if (view == welcome_) {
        welcome_ = nullptr;
        // Closing Welcome by its close button counts as welcomed too.
        if (welcomeModel_ && !welcomeModel_->profile().welcomed) welcomeModel_->set(&Profile::welcomed, true);
        // Taken out and cleared in one step, so the request is served once. Home opens from the
        // event loop, after the handling of this Close event has finished.
        if (AppModel* owner = std::exchange(homeAfterWelcome_, nullptr)) {
            QPointer<Windows> self(this);
            QTimer::singleShot(0, this, [self, owner] {
                if (self) self->openHome(*owner);
            });
        }
    } else if (view == confirm_) {
        confirm_ = nullptr;
    } else if (view == paused_) {
        paused_ = nullptr;
    } else if (view == collection_) {
        collection_ = nullptr;
    } else if (view == wardrobe_) {
        wardrobe_ = nullptr;
    } else if (view == naming_) {
        naming_ = nullptr;
        // With the question withdrawn from the collection, afterEntering finds nothing left to
        // name.
        if (namingModel_) namingModel_->collection().setUnnamedCarried(std::nullopt);
    } else if (view == pairing_) {
        pairing_ = nullptr;
    } else if (view == home_) {
        QSettings settings;
        // Both rectangles are kept because openHome hands both to WorkArea::kept, and a new window
        // cannot yet tell its frame.
        settings.setValue(QStringLiteral("windows/home"), view->geometry());
        settings.setValue(QStringLiteral("windows/homeFrame"), view->frameGeometry());
        home_ = nullptr;
    } else {
        return;
    }
    // A later view may be given the same address, and a leftover entry would make it pass for one
    // already placed.
    placed_.remove(view);
    // Not deleted at once, as the view is still receiving the event that led here.
    view->deleteLater();
    // Called last, so the hook already sees the window's pointer cleared.
    if (closed) closed();
}

void Windows::present(QQuickView* view) {
    // Opened inside the work area: centred the first time, moved in from under a panel after.
    if (!view->isVisible()) WorkArea::place(*view, !placed_.contains(view));
    // Added after the test above, so only the first showing of a view is centred.
    placed_.insert(view);
    view->show();
    view->raise();
    view->requestActivate();
}

void Windows::openCollection(AppModel& model, int tab) {
    // Set before the view is made, so a new Collection starts on this tab; an open one hears of it
    // through the shared object's signal.
    collectionTabs_.setSelected(tab);
    if (!collection_ && collectionMaker_) {
        collection_ = collectionMaker_(model, false, &collectionTabs_);
        if (collection_) {
            collection_->installEventFilter(this);
            WorkArea::closeOnKeys(*collection_);
        }
    }
    if (collection_) present(collection_);
}

void Windows::openNaming(AppModel& model) {
    // closing() needs this model to withdraw the question when the window goes.
    namingModel_ = &model;
    if (!naming_ && namingMaker_) {
        QPointer<Windows> self(this);
        naming_ = namingMaker_(model, [self] {
            if (self && self->naming_) self->naming_->close();
        });
        if (naming_) naming_->installEventFilter(this);
    }
    if (!naming_) return;
    // Centred on every request, unlike the windows that go through present(), and shown without
    // asking for the focus.
    WorkArea::place(*naming_, true);
    naming_->show();
    naming_->raise();
}

void Windows::openWardrobe(AppModel& model) {
    if (!wardrobe_ && collectionMaker_) {
        // The same maker as the Collection's, asked for the wardrobe alone. It gets no shared
        // tabs, so opening it leaves the Collection's selected tab as it was.
        wardrobe_ = collectionMaker_(model, true, nullptr);
        if (wardrobe_) {
            wardrobe_->installEventFilter(this);
            WorkArea::closeOnKeys(*wardrobe_);
        }
    }
    if (wardrobe_) present(wardrobe_);
}

} // namespace pelorix

namespace pelorix {

void Windows::openPairing(AppModel& model) {
    if (!pairing_ && pairingMaker_) {
        // The guard lets the maker's view hold the callback without keeping this object alive;
        // after either is gone, the call does nothing.
        QPointer<Windows> self(this);
        pairing_ = pairingMaker_(model, [self] {
            if (self && self->pairing_) self->pairing_->close();
        });
        if (pairing_) {
            pairing_->installEventFilter(this);
            WorkArea::closeOnKeys(*pairing_);
        }
    }
    if (!pairing_) return;
    present(pairing_);
}

} // namespace pelorix
