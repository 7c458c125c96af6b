#include "pet/qt/QtPetDesktop.h"

#include "pet/qt/MarkWindow.h"
#include "pet/qt/OverlayWindow.h"
#include "pet/qt/QtPetSound.h"
#include "platform/x11/QtConnection.h"
#include "platform/x11/X11Input.h"
#include "storage/Output.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#ifndef PELORIX_SOURCE_RESOURCES
#define PELORIX_SOURCE_RESOURCES ""
#endif

namespace pelorix {

namespace {

xcb_window_t rootWindow(xcb_connection_t* c) {
    if (!c) return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

int milliseconds(double seconds) {
    if (!(seconds >= 0)) return 0;
    return int(std::min(std::round(seconds * 1000), double(INT_MAX)));
}

// A Qt timer that may be dropped from inside its own callback.
class QtTimer final : public PetTimer {
  public:
    QtTimer(double interval, double tolerance, bool precise, std::function<void()> fire)
        : interval_(interval), fire_(std::make_shared<std::function<void()>>(std::move(fire))) {
        timer_ = new QTimer;
        // A tolerance of a tenth lets the system coalesce the timer; precise timers keep to the millisecond.
        timer_->setTimerType(precise || tolerance < 0.01 ? Qt::PreciseTimer : Qt::CoarseTimer);
        timer_->setInterval(milliseconds(interval));
        auto fire_copy = fire_;
        QTimer* t = timer_;
        const int every = milliseconds(interval);
        QObject::connect(timer_, &QTimer::timeout, timer_, [fire_copy, t, every] {
            // A moved firing is one-off: the timer goes back to its interval afterwards.
            if (t->interval() != every) t->setInterval(every);
            auto call = *fire_copy;
            if (call) call();
        });
        timer_->start();
    }
    ~QtTimer() override {
        *fire_ = nullptr;
        timer_->stop();
        timer_->deleteLater();
    }
    double interval() const override { return interval_; }
    bool valid() const override { return valid_; }
    void invalidate() override {
        valid_ = false;
        timer_->stop();
    }
    void fireIn(double seconds) override {
        if (!valid_) return;
        if (std::isinf(seconds)) {
            timer_->stop();
            return;
        }
        timer_->start(milliseconds(seconds));
    }

  private:
    double interval_;
    std::shared_ptr<std::function<void()>> fire_;
    QTimer* timer_;
    bool valid_ = true;
};

// Raw pointer motion on the root window wakes the feed. A burst of events between two turns of the
// main loop is told once; the watch hears again as soon as that call has run, because a sleeping pet
// keeps its watch through moves that end away from it and must still hear the one that comes to it.
// A warp (automation and accessibility tools, a remote desktop's client) moves the pointer without
// raw motion, and no other event reaches us wherever the pointer lands: a look at where the pointer
// is, a few times a second while the watch is kept, hears those. One look is one small round trip to
// the server, a far smaller cost than reading the pointer at the display's pace.
class RawWatch final : public PointerWatch, public QAbstractNativeEventFilter {
  public:
    // How often the pointer's place is looked at for a warp (seconds).
    static constexpr double warpLook = 0.25;

    RawWatch(x11::RawMotion motion, std::function<void()> moved)
        : motion_(motion), moved_(std::move(moved)), last_(QCursor::pos()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        look_.setTimerType(Qt::CoarseTimer);
        QObject::connect(&look_, &QTimer::timeout, &look_, [this] {
            const QPoint at = QCursor::pos();
            if (at == last_) return;
            last_ = at;
            tell();
        });
        look_.start(milliseconds(warpLook));
    }
    ~RawWatch() override {
        *alive_ = false;
        look_.stop();
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
        motion_.stop(x11::qtConnection());
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || posted_) return false;
        if (!motion_.matches(static_cast<const xcb_generic_event_t*>(message))) return false;
        tell();
        return false;
    }

  private:
    void tell() {
        if (posted_) return;
        posted_ = true;
        // The watch may end in the callback: it runs after the event filters are done, from a copy,
        // and nothing of the watch is touched after it.
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, qApp, [this, alive, moved = moved_] {
            const auto held = alive.lock();
            if (!held || !*held) return;
            posted_ = false;
            moved();
        });
    }

    x11::RawMotion motion_;
    std::function<void()> moved_;
    QPoint last_;
    QTimer look_;
    bool posted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

QtPetDesktop::QtPetDesktop(std::shared_ptr<PowerMode> power, HeatSource heat)
    : power_(std::move(power)), heat_(std::move(heat)) {
    watchScreens();
    if (power_)
        powerHeard_ = power_->listen([this](bool) {
            if (onPower) onPower();
        });
    // The kernel tells nobody when a zone warms up; its few small files are read now and then.
    hot_ = ThermalZones::hot(heat_.zones);
    auto* look = new QTimer(this);
    look->setTimerType(Qt::CoarseTimer);
    QObject::connect(look, &QTimer::timeout, this, [this] { readHeat(); });
    look->start(std::max(milliseconds(heat_.every), 100));
}

void QtPetDesktop::readHeat() {
    const bool hot = ThermalZones::hot(heat_.zones);
    if (hot == hot_) return;
    hot_ = hot;
    if (onPower) onPower();
}

QtPetDesktop::~QtPetDesktop() = default;

double QtPetDesktop::clock() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double QtPetDesktop::now() const { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

std::optional<std::string> QtPetDesktop::region() const {
    const QLocale locale;
    if (locale.territory() == QLocale::AnyTerritory) return std::nullopt;
    const QString name = locale.name();
    const auto under = name.indexOf(u'_');
    if (under < 0) return std::nullopt;
    return name.mid(under + 1).toStdString();
}

std::vector<std::optional<std::string>> QtPetDesktop::preferredLanguages() const {
    std::vector<std::optional<std::string>> languages;
    for (const QString& language : QLocale().uiLanguages()) languages.push_back(language.toStdString());
    return languages;
}

std::unique_ptr<PetTimer> QtPetDesktop::repeating(double interval, double tolerance, std::function<void()> fire) {
    return std::make_unique<QtTimer>(interval, tolerance, false, std::move(fire));
}

std::unique_ptr<PetTimer> QtPetDesktop::displayLink(std::function<void(double, double)> tick) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen && screen->refreshRate() >= 20 ? screen->refreshRate() : 60;
    const double duration = 1 / rate;
    return std::make_unique<QtTimer>(duration, 0, true, [tick = std::move(tick), duration] { tick(clock(), duration); });
}

void QtPetDesktop::later(double seconds, std::function<void()> action) {
    QTimer::singleShot(milliseconds(seconds), this, std::move(action));
}

WorldPoint QtPetDesktop::mouse() const {
    const QPoint p = QCursor::pos();
    return {double(p.x()), double(p.y())};
}

std::uint32_t QtPetDesktop::pressedButtons() const {
    xcb_connection_t* c = x11::qtConnection();
    if (const auto held = x11::pressedButtons(c, rootWindow(c))) return *held;
    return std::uint32_t(QGuiApplication::mouseButtons());
}

double QtPetDesktop::idleSeconds() const {
    xcb_connection_t* c = x11::qtConnection();
    return x11::idleSeconds(c, rootWindow(c)).value_or(0);
}

std::unique_ptr<PointerWatch> QtPetDesktop::watchPointer(std::function<void()> moved) {
    xcb_connection_t* c = x11::qtConnection();
    const auto motion = x11::RawMotion::start(c, rootWindow(c));
    if (!motion) return nullptr;
    xcb_flush(c);
    return std::make_unique<RawWatch>(*motion, std::move(moved));
}

std::vector<WorldDisplay> QtPetDesktop::displays() const {
    std::vector<WorldDisplay> list;
    const auto screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        const QRect g = s->geometry(), v = s->availableGeometry();
        WorldDisplay d;
        // X11 screens carry no display number: each gets the complement of its index.
        d.id = ~std::uint32_t(i);
        d.frame = {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
        d.visible = {double(v.x()), double(v.y()), double(v.width()), double(v.height())};
        d.scale = s->devicePixelRatio();
        d.clock = DisplayClock::none;
        list.push_back(d);
    }
    return list;
}

std::unique_ptr<PetPanel> QtPetDesktop::makePanel(PanelKind kind, const WorldRect& frame, double alpha) {
    if (kind == PanelKind::ball) return std::make_unique<BallWindow>(frame, alpha);
    auto panel = std::make_unique<HostedPanel>(windows_, kind == PanelKind::stage);
    panel->setFrame(frame);
    panel->setAlpha(alpha);
    return panel;
}

std::optional<std::filesystem::path> QtPetDesktop::dataFolder(const LaunchOptions& options) {
    return Output::folder(options);
}

std::optional<std::filesystem::path> QtPetDesktop::resourceFolder() {
    std::vector<std::filesystem::path> candidates;
    if (const QByteArray given = qgetenv("PELORIX_RESOURCES"); !given.isEmpty()) candidates.emplace_back(given.toStdString());
    if (QCoreApplication::instance())
        candidates.push_back(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." /
                             "share" / "pelorix");
    if (*PELORIX_SOURCE_RESOURCES) candidates.emplace_back(PELORIX_SOURCE_RESOURCES);
    for (const auto& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_directory(folder / "stage", error)) return std::filesystem::weakly_canonical(folder, error);
    }
    return std::nullopt;
}

void QtPetDesktop::watchScreens() {
    if (!qGuiApp) return;
    const auto watch = [this](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, this, [this] { screensMoved(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { screensMoved(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screensMoved();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { screensMoved(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { screensMoved(); });
}

void QtPetDesktop::screensMoved() {
    // A change of screens comes as several signals; the pet is told once, after them.
    if (screensOwed_) return;
    screensOwed_ = true;
    QTimer::singleShot(0, this, [this] {
        screensOwed_ = false;
        if (onScreens) onScreens();
    });
}

std::unique_ptr<MarkPanel> QtPetDesktop::makeMark(bool label) {
    return std::make_unique<MarkWindow>(label);
}

std::unique_ptr<OverlayDrawing> QtPetDesktop::overlay(WorldPoint at, double alpha) {
    if (!OverlayWindow::composited()) return nullptr;
    return std::make_unique<OverlayWindow>(at, alpha, seed());
}

std::uint32_t QtPetDesktop::seed() {
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

std::shared_ptr<PetSound> QtPetDesktop::sound(const std::vector<std::uint8_t>& wav) {
    return QtPetSounds::fromWav(wav);
}

std::shared_ptr<PetSound> QtPetDesktop::soundFile(const std::filesystem::path& file) {
    return QtPetSounds::fromFile(file);
}

} // namespace pelorix
