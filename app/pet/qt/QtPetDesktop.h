#pragma once
// The pet's desktop on Linux: Qt's timers, screens and cursor, and our X11 layer for what Qt does not
// give (the buttons held anywhere, the idle time, raw pointer motion, the windows' input shapes).
#include "pet/PetDesktop.h"
#include "pet/qt/PetWindows.h"
#include "shell/SystemCalendar.h"

#include <QObject>
#include <memory>

namespace pelorix {

class QtPetDesktop final : public QObject, public PetDesktop {
  public:
    QtPetDesktop();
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

    // The shared pet and stage window (the stage maker hands it the stage's view).
    const std::shared_ptr<PetWindows>& windows() const { return windows_; }

  private:
    void watchScreens();
    void screensMoved();

    SystemCalendar calendar_;
    std::shared_ptr<PetWindows> windows_ = std::make_shared<PetWindows>();
    bool screensOwed_ = false;
};

} // namespace pelorix
