/*
 * Takes a launch as far as the pet's entrance. Bad options end it with status 2, a run in a mode
 * other than show goes on without touching the lock or the model, and a show run must hold the
 * instance lock before the model starts. The model loads at once but enters only when the splash
 * callback runs. An answered number is the exit status; none means that the process goes on.
 */
#include "shell/AppDelegate.h"

#include "storage/Log.h"
#include "storage/Output.h"

#include <QPointer>

#include <cstdlib>
#include <variant>

namespace pelorix {

AppDelegate::AppDelegate(AppModel& model, LaunchOptions options,
                         std::function<void(std::function<void()>)> afterSplash, QObject* parent)
    : QObject(parent), model_(model), options_(std::move(options)), afterSplash_(std::move(afterSplash)) {}

std::optional<std::string> AppDelegate::refusal(const LaunchOptions& options) {
    if (options.problems.empty()) return std::nullopt;
    return Output::problemLine(options.problems);
}

std::optional<int> AppDelegate::launchFinished() {
    if (refusal(options_)) return 2;
    if (options_.mode != LaunchOptions::Mode::show) return std::nullopt;
    switch (holdInstance()) {
    case Hold::held: break;
    case Hold::elsewhere:
        Log::note(Log::Category::lifecycle, "already running: this instance quits");
        anotherRuns_ = true;
        // Finding another copy is an ordinary end: status 0 and no exit line, unlike the lock
        // failure below.
        return 0;
    case Hold::impossible:
        // Without the lock a second copy could start beside this one: two pets on the screen.
        Log::problem(Log::Category::lifecycle, "the instance lock cannot be taken: this instance quits");
        exitLine_ = Output::problemLine({"the data folder cannot be locked, so another copy may be running"});
        return 1;
    }
    model_.start(options_);
    // The callback may run after this object is gone, so it holds a guarded pointer.
    QPointer<AppDelegate> self(this);
    afterSplash_([self] {
        if (!self) return;
        self->model_.enter();
        self->started_ = true;
        emit self->enteredAfterSplash();
    });
    return std::nullopt;
}

AppDelegate::Hold AppDelegate::holdInstance() {
    const auto folder = Output::folder(options_);
    // Without a data folder the model fails the scene and says so; there is nothing to keep apart.
    if (!folder) return Hold::held;
    std::optional<std::filesystem::path> runtime;
    // Only an absolute path counts: an unset, empty or relative value leaves `runtime` empty.
    if (const char* place = std::getenv("XDG_RUNTIME_DIR"); place && place[0] == '/') runtime = place;
    auto outcome = InstanceLock::take(*folder, runtime);
    if (std::holds_alternative<InstanceLock::Held>(outcome)) return Hold::elsewhere;
    if (auto* taken = std::get_if<InstanceLock::Taken>(&outcome)) {
        instanceLock_ = std::move(taken->lock);
        return Hold::held;
    }
    return Hold::impossible;
}

void AppDelegate::willTerminate() {
    if (options_.mode == LaunchOptions::Mode::show) model_.stop();
}

} // namespace pelorix
