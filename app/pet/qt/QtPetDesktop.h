#pragma once
// The pet's desktop on Linux: Qt's timers, screens and cursor, and our X11 layer for what Qt does not
// give (the buttons held anywhere, the idle time, raw pointer motion, the windows' input shapes).
#include "pet/PetDesktop.h"
#include "pet/ThermalZones.h"
#include "pet/qt/PetWindows.h"
#include "shell/SystemCalendar.h"
#include "weather/PowerMode.h"

#include <QObject>
#include <memory>

namespace pelorix {

// Where the pet's desktop reads the machine's heat, and how often (seconds).
struct HeatSource {
    std::filesystem::path zones = ThermalZones::system;
    double every = 10;
};

class QtPetDesktop final : public QObject, public PetDesktop {
  public:
    // `power`: the system's power mode, whose low power rests the pet; none: never low power.
    explicit QtPetDesktop(std::shared_ptr<PowerMode> power = nullptr, HeatSource heat = {});
    ~QtPetDesktop() override;

    // Seconds of the monotonic clock: the stage draws by the same clock.
    static double clock();
    // The folder with "stage" in it: $PELORIX_RESOURCES, the installed share folder, or the source
    // tree's resources the program was built from.
    static std::optional<std::filesystem::path> resourceFolder();

    double uptime() const override { return clock(); }
    double now() const override;
    const UserCalendar& calendar() const override { return calendar_; }
    std::optional<std::string> region() const override;
    std::vector<std::optional<std::string>> preferredLanguages() const override;
    std::unique_ptr<PetTimer> repeating(double interval, double tolerance, std::function<void()> fire) override;
    std::unique_ptr<PetTimer> displayLink(std::function<void(double, double)> tick) override;
    void later(double seconds, std::function<void()> action) override;
    WorldPoint mouse() const override;
    std::uint32_t pressedButtons() const override;
    double idleSeconds() const override;
    std::unique_ptr<PointerWatch> watchPointer(std::function<void()> moved) override;
    std::vector<WorldDisplay> displays() const override;
    std::unique_ptr<PetPanel> makePanel(PanelKind kind, const WorldRect& frame, double alpha) override;
    std::optional<std::filesystem::path> dataFolder(const LaunchOptions& options) override;
    std::optional<std::filesystem::path> resources() const override { return resourceFolder(); }
    std::unique_ptr<MarkPanel> makeMark(bool label) override;
    std::unique_ptr<OverlayDrawing> overlay(WorldPoint at, double alpha) override;
    std::uint32_t seed() override;
    std::shared_ptr<PetSound> sound(const std::vector<std::uint8_t>& wav) override;
    std::shared_ptr<PetSound> soundFile(const std::filesystem::path& file) override;

    // The shared pet and stage window (the stage maker hands it the stage's view).
    const std::shared_ptr<PetWindows>& windows() const { return windows_; }

    bool lowPower() const override { return power_ && power_->lowPower(); }
    bool thermalHot() const override { return hot_; }

  private:
    void watchScreens();
    void screensMoved();
    void readHeat();

    SystemCalendar calendar_;
    std::shared_ptr<PowerMode> power_;
    PowerMode::Listening powerHeard_;
    std::shared_ptr<PetWindows> windows_ = std::make_shared<PetWindows>();
    bool screensOwed_ = false;
    HeatSource heat_;
    bool hot_ = false;
};

} // namespace pelorix
