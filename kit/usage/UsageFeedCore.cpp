/*
 * Keeps the usage counts moving from the running pet to the relay and withdraws install numbers
 * again. A minute look adds screen time, saves the state and, once the day is due, builds and
 * posts a report; its answer comes back in reported(), which takes the sent amounts off the
 * counts. Numbers to forget are posted one at a time from the front of the list, and forgot()
 * starts the next. A request remembers round_ as it was at the start, so an answer from before a
 * withdrawal or delete leaves the newer state alone.
 */
#include "usage/UsageFeedCore.h"

#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"
#include "storage/Log.h"

namespace pelorix {

// self_ owns a heap copy of the pointer, not the object, so a callback's weak pointer stops
// locking once this object is destroyed.
UsageFeedCore::UsageFeedCore(Services services)
    : services_(std::move(services)), self_(std::make_shared<UsageFeedCore*>(this)) {}

bool UsageFeedCore::reportsOn() const {
    return live_ && profile && profile().usageReports;
}

void UsageFeedCore::switched(bool on) {
    live_ = on;
    if (on) forget();
}

void UsageFeedCore::changed(const Profile& from, const Profile& to) {
    // round_ stays as it is here: a report under way is still valid and its counts must come off.
    // If one is being sent, forget() returns at once and reported() calls it again.
    if (from.usageInstall && !to.usageInstall) {
        state.installOff();
        dirty_ = true;
        forget();
    }
    if (from.usageReports && !to.usageReports) {
        // Without the new round, a late answer would subtract old amounts from counts gathered
        // after the reports are switched on again.
        ++round_;
        state.reportsOff();
        dirty_ = true;
        forget();
    }
    if (wardrobe && reportsOn()) {
        const UsageCounts before = state.counts;
        state.counts.changes(from, to, wardrobe());
        if (state.counts != before) dirty_ = true;
    }
    if (dirty_ && folder) save();
}

void UsageFeedCore::deleted() {
    ++round_;
    forgetNotBefore_.reset();
    if (folder) state = UsageFile::read(*folder);
    dirty_ = false;
    forget();
}

void UsageFeedCore::count(std::string_view name) {
    if (!reportsOn()) return;
    state.counts.add(name, 1);
    // Nothing is written here; the next look() or flush() saves it.
    dirty_ = true;
}

void UsageFeedCore::look() {
    if (!live_) return;
    // Runs before the consent check, so numbers taken back are still forgotten while reports are
    // off.
    forget();
    if (!profile) return;
    const Profile current = profile();
    if (!current.usageReports) return;
    const std::string today = services_.day(services_.now());
    UsageDay day = state.day ? state.day->rolled(today, services_.wait)
                             : UsageDay(today, services_.wait ? services_.wait() : UsageDay::waitMin);
    if (onScreen && onScreen()) {
        state.counts.onScreen(static_cast<std::int64_t>(minute));
        dirty_ = true;
        day.onScreen(static_cast<std::int64_t>(minute));
    }
    if (!state.day || day != *state.day) {
        state.day = day;
        dirty_ = true;
    }
    save();
    if (state.day->due() && !sending_) send(current);
}

void UsageFeedCore::save() {
    if (!dirty_ || !folder) return;
    dirty_ = false;
    if (!UsageFile::write(state, *folder)) Log::problem(Log::Category::storage, "the usage counts were not saved");
}

void UsageFeedCore::send(const Profile& current) {
    if (!context || !wardrobe) return;
    const auto facts = context();
    if (!facts) return;
    const bool on = current.usageReports && current.usageInstall;
    // Must be read before installFor(), which fills in a missing number. A new number is saved
    // before it is posted, so it can still be forgotten after a restart.
    const bool made = on && !state.install;
    const auto install = state.installFor(on);
    if (made) {
        dirty_ = true;
        save();
    }
    const auto text = UsageReport::text(current, wardrobe(), *facts, install.has_value(), state.counts);
    if (!text) return;
    RelayMessage::Fields fields{{"v", std::int64_t{1}}, {"report", *text}};
    std::string route = "usage";
    if (install)
        if (auto bytes = WireBytes::fromHex(*install, 16)) {
            fields["install"] = std::move(*bytes);
            route = "usageInstall";
        }
    const auto body = RelayMessage::request(route, fields);
    if (!body || !services_.post) return;
    // Fixes the amounts to take off on arrival; what is counted while the post is under way is not
    // among them.
    const auto sent = state.counts.reported();
    const std::int64_t round = round_;
    const std::optional<std::string> day = state.day ? std::optional<std::string>(state.day->day) : std::nullopt;
    sending_ = true;
    std::weak_ptr<UsageFeedCore*> weak = self_;
    services_.post(route, *body, [weak, sent, round, day](std::optional<int> status) {
        if (const auto self = weak.lock()) (*self)->reported(status, sent, round, day);
    });
}

void UsageFeedCore::reported(std::optional<int> status, const std::map<std::string, std::int64_t>& sent,
                             std::int64_t round, const std::optional<std::string>& day) {
    sending_ = false;
    if (round == round_) {
        const bool arrived = status == 200;
        // An answer that arrives after the day has rolled over must not use up one of the new
        // day's tries.
        if (state.day && day && state.day->day == *day) state.day->tried(arrived);
        if (arrived) {
            state.counts.subtract(sent);
            Log::note(Log::Category::settings, "the usage report arrived");
        } else {
            // A 400 drops the counts, so the refused report is not repeated; after other failures
            // they stay for the next try.
            if (status == 400) state.counts = UsageCounts{};
            Log::count(Log::Category::settings, "the usage report did not arrive: status", status.value_or(0));
        }
        dirty_ = true;
        save();
    }
    forget();
}

void UsageFeedCore::forget() {
    // Waiting for sending_ keeps a forget from overtaking a report that still carries the number.
    if (!live_ || forgetting_ || sending_) return;
    if (state.forgets.empty()) return;
    const std::string number = state.forgets.front();
    if (forgetNotBefore_) {
        // A clock set back since the failed request would otherwise hold every forget up for as
        // long as it was set back: a moment before the request counts as the wait being over.
        const double now = services_.now();
        // A failure at 1000 sets the limit to 1600: 1300 waits, while 1600 and 900 both go ahead.
        if (now < *forgetNotBefore_ && now >= *forgetNotBefore_ - forgetRetry) return;
    }
    const auto bytes = WireBytes::fromHex(number, 16);
    if (!bytes) return;
    const auto body = RelayMessage::request("usageForget", {{"v", std::int64_t{1}}, {"install", *bytes}});
    if (!body || !services_.post) return;
    const std::int64_t round = round_;
    forgetting_ = true;
    std::weak_ptr<UsageFeedCore*> weak = self_;
    services_.post("usageForget", *body, [weak, number, round](std::optional<int> status) {
        if (const auto self = weak.lock()) (*self)->forgot(status, number, round);
    });
}

void UsageFeedCore::forgot(std::optional<int> status, const std::string& number, std::int64_t round) {
    forgetting_ = false;
    if (round != round_) {
        forget();
        return;
    }
    // A 400 also ends the matter, since a number that stayed at the front would block those behind
    // it.
    if (status == 200 || status == 400) {
        state.forgotten(number);
        forgetNotBefore_.reset();
        dirty_ = true;
        save();
        Log::note(Log::Category::settings, "the install number was forgotten");
        forget();
        return;
    }
    forgetNotBefore_ = services_.now() + forgetRetry;
    Log::count(Log::Category::settings, "the install number's forget did not arrive: status", status.value_or(0));
}

} // namespace pelorix
