#pragma once
// The application's launch sequence: refuse bad launch options, keep one instance, start the app
// model, and let it enter when the splash time is up; at quit, stop the model.
#include "shell/AppModel.h"
#include "storage/InstanceLock.h"
#include "storage/LaunchOptions.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorix {

class AppDelegate : public QObject {
    Q_OBJECT
  public:
    // `afterSplash` runs an action once the splash's time is up (the real program waits the
    // splash's seconds; tests run it when they like).
    AppDelegate(AppModel& model, LaunchOptions options, std::function<void(std::function<void()>)> afterSplash,
                QObject* parent = nullptr);

    // The line for standard output when the options carry problems.
    static std::optional<std::string> refusal(const LaunchOptions& options);

    // Launch finished: answers the exit status when the process must end now.
    std::optional<int> launchFinished();
    // The line for standard output when launchFinished() ended the run with a problem.
    const std::optional<std::string>& exitLine() const { return exitLine_; }
    // The application is quitting.
    void willTerminate();

    bool started() const { return started_; }
    // Launch ended because another copy of the program runs on the same data.
    bool anotherRuns() const { return anotherRuns_; }
    bool holdsLock() const { return static_cast<bool>(instanceLock_); }

  signals:
    void enteredAfterSplash();

  private:
    enum class Hold { held, elsewhere, impossible };
    Hold holdInstance();

    AppModel& model_;
    LaunchOptions options_;
    std::function<void(std::function<void()>)> afterSplash_;
    std::unique_ptr<InstanceLock> instanceLock_;
    bool started_ = false;
    bool anotherRuns_ = false;
    std::optional<std::string> exitLine_;
};

} // namespace pelorix
