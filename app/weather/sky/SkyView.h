#pragma once
// The weather cards' sky as a Qt Quick item (QML: `WeatherScene` of "Pelorix.Weather"): the kit's sky
// of the current weather and hour, painted for each frame and shown as a texture. It animates only
// while its window is shown and exposed, the item visible, the sky not pinned and motion not
// reduced; otherwise it shows one still picture, drawn again only when what it shows changes.
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace pelorix {

// Tells whether a window is on screen: shown, exposed, not minimised and, on X11, not wholly covered
// by other windows. Reports each change once, always later from the event loop, never from inside
// the check.
class WindowVisibility final : public QObject {
    Q_OBJECT
  public:
    explicit WindowVisibility(QObject* parent = nullptr) : QObject(parent) {}
    ~WindowVisibility() override;
    // Follows this window from now on (none: not visible).
    void watch(QWindow* window);
    // Looks again; a new result is reported to `changed` from the event loop.
    void check();
    static bool visible(const QWindow* window);
    // Whether the watched window is shown, covered or not.
    bool shown() const;
    // The X server told that the watched window is wholly covered (true) or not.
    void setCovered(bool covered);
    // The opaque windows stacked above the watched one hide all of it (true) or not.
    void setStackedOver(bool hidden);

    std::function<void(bool)> changed;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWindow> window_;
    bool covered_ = false;
    bool stackedOver_ = false;
    QMetaObject::Connection connections_[3];
    std::optional<bool> last_;
};

class SkyView : public QQuickItem {
    Q_OBJECT
    // The weather: "" while none is known, else a kind ("none", "clear", "clouds", "rain", "snow",
    // "storm", "fog") at a level.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    // A pinned moment: the sky shows this hour, time and moon phase, and never moves.
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(double pinHour READ pinHour WRITE setPinHour NOTIFY changed)
    Q_PROPERTY(double pinTime READ pinTime WRITE setPinTime NOTIFY changed)
    Q_PROPERTY(double pinMoon READ pinMoon WRITE setPinMoon NOTIFY changed)
    // The corner radius of the picture's top corners, for a sky at the top of a rounded card.
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY changed)
    // The page the sky is on rests its motions though it is shown (nobody is at the computer): the
    // sky stands still as it does off screen.
    Q_PROPERTY(bool resting READ resting WRITE setResting NOTIFY changed)
    // Whether the window holding the sky is on screen, the item visible and the sky not resting.
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY onScreenChanged)
    // Whether the sky animates now.
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    // Frames painted so far.
    Q_PROPERTY(int frames READ frames NOTIFY framesChanged)
  public:
    explicit SkyView(QQuickItem* parent = nullptr);
    ~SkyView() override;

    // Makes "Pelorix.Weather" 1.0 `WeatherScene` known to QML; more calls change nothing.
    static void registerType();

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    int level() const { return level_; }
    void setLevel(int level);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    bool pinned() const { return pinned_; }
    void setPinned(bool on);
    double pinHour() const { return pinHour_; }
    void setPinHour(double v);
    double pinTime() const { return pinTime_; }
    void setPinTime(double v);
    double pinMoon() const { return pinMoon_; }
    void setPinMoon(double v);
    double topRadius() const { return topRadius_; }
    void setTopRadius(double v);
    bool resting() const { return resting_; }
    void setResting(bool on);
    bool onScreen() const { return onScreen_; }
    bool moving() const { return timer_.isActive() && timer_.interval() < 1000; }
    int frames() const { return frames_; }

    // The night share of the light the sky shows now (0 by day, 1 by night).
    double night() const;

  Q_SIGNALS:
    void changed();
    void onScreenChanged();
    void movingChanged();
    void framesChanged();

  protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

  private:
    void inputsChanged();
    void setWindowShown(bool shown);
    void schedule();
    void tick();

    QString kind_;
    int level_ = 0;
    bool dark_ = false;
    bool reduceMotion_ = false;
    bool pinned_ = false;
    double pinHour_ = 12, pinTime_ = 0, pinMoon_ = 0;
    double topRadius_ = 0;
    bool windowShown_ = false;
    bool resting_ = false;
    bool onScreen_ = false;
    int frames_ = 0;
    WindowVisibility visibility_;
    QTimer timer_;
    // The frame worked out on the GUI thread and painted on the scene graph's.
    struct Frame;
    std::unique_ptr<Frame> frame_;
    QImage picture_;
};

} // namespace pelorix
