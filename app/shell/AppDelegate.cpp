#include "shell/AppDelegate.h"

#include "storage/Log.h"
#include "storage/Output.h"

#include <QPointer>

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
    if (!holdInstance()) {
        Log::note(Log::Category::lifecycle, "already running: this instance quits");
        return 0;
    }
    model_.start(options_);
    QPointer<AppDelegate> self(this);
    afterSplash_([self] {
        if (!self) return;
        self->model_.enter();
        self->started_ = true;
        emit self->enteredAfterSplash();
    });
    return std::nullopt;
}

bool AppDelegate::holdInstance() {
    const auto folder = Output::folder(options_);
    if (!folder) return true;
    auto outcome = InstanceLock::take(*folder);
    if (std::holds_alternative<InstanceLock::Held>(outcome)) return false;
    if (auto* taken = std::get_if<InstanceLock::Taken>(&outcome)) instanceLock_ = std::move(taken->lock);
    return true;
}

void AppDelegate::willTerminate() {
    if (options_.mode == LaunchOptions::Mode::show) model_.stop();
}

} // namespace pelorix
