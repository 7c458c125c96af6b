#include "together/Together.h"

#include <algorithm>

namespace pelorix {

namespace {

constexpr std::int64_t shortestDelayMs = 50;

} // namespace

Together::Together(TogetherHost& host) : host_(host) {}

Together::~Together() { *alive_ = false; }

// ---------------------------------------------------------------------------------------------
// State and lifecycle

void Together::attach(std::filesystem::path folder, const SecretStore* keys) {
    Batch batch(*this);
    folder_ = std::move(folder);
    keys_ = keys;
    pub_.paired = pairFileSays();
    pub_.noticesWaiting = static_cast<int>(NoticeFile::load(*folder_).size());
    gifts_.load(*folder_);
}

Together::Listening Together::listen(std::function<void()> heard) {
    auto held = std::make_shared<const std::function<void()>>(std::move(heard));
    listeners_.push_back(held);
    return held;
}

void Together::tellListeners() {
    std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
    // A listener may start or stop listening while it is told: the ones listening now are told.
    const auto now = listeners_;
    for (const auto& listener : now)
        if (const auto heard = listener.lock()) (*heard)();
}

bool Together::pairFileSays() {
    if (!folder_) return false;
    const auto loaded = PairFile::load(*folder_);
    // A pair file that is there but cannot be read says nothing about the pairing: no link opens on
    // it and no new pairing is saved over it.
    pairFileUnreadable_ = !loaded.ok();
    return loaded.ok() && loaded->has_value();
}

void Together::start() {
    Batch batch(*this);
    if (started_) return;
    started_ = true;
    if (relay()) host_.watchNetwork();
    refresh();
}

void Together::schedule() {
    const std::int64_t now = host_.now();
    std::optional<std::int64_t> earliest;
    const auto consider = [&](std::optional<std::int64_t> at) {
        if (at && (!earliest || *at < *earliest)) earliest = at;
    };
    consider(link_.nextWake());
    consider(session_.nextWake());
    consider(games_.nextWake());
    consider(gifts_.nextWake());
    if (pub_.noticesWaiting >= 1 && relay() && !noticeSender_.stopped() && !sendingNotice_)
        consider(noticeSender_.nextAt());
    if (!earliest) {
        armedDelay_.reset();
    } else {
        armedDelay_ = std::max(shortestDelayMs, *earliest - now);
    }
    host_.arm(armedDelay_);
}

void Together::tick() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    link_.tick(now);
    session_.tick(now);
    games_.tick(now);
    session_.tickTouches(now);
    gifts_.tick(now);
    refresh();
}

void Together::deleted() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    session_.end();
    figure_.forget();
    link_.disconnect();
    pairing_.forget();
    pub_.paired = pairFileSays();
    gifts_.clear();
    link_.forgetPresence();
    link_.showPartner();
    noticeSender_.soon(now);
    refresh();
}

// ---------------------------------------------------------------------------------------------
// The link's decisions and unpair notices

void Together::refresh() {
    Batch batch(*this);
    link_.follow(host_.now());
    sendNotices();
    schedule();
}

void Together::partnerEnded() {
    link_.close();
    if (folder_) {
        if (!EndPairing::partnerEnded(*folder_).ok())
            Log::problem(Log::Category::storage, "the pairing file was not deleted");
        pub_.paired = pairFileSays();
    }
    link_.forgetPresence();
    link_.showPartner();
    figure_.forget();
    pub_.outbox = Outbox{};
    Log::note(Log::Category::together, "the partner ended the pairing");
}

void Together::sendNotices() {
    if (!folder_) return;
    pub_.noticesWaiting = static_cast<int>(NoticeFile::load(*folder_).size());
    const std::int64_t now = host_.now();
    if (!relay() || sendingNotice_ || pub_.noticesWaiting < 1 || !noticeSender_.due(now)) return;
    const auto notices = NoticeFile::load(*folder_);
    if (notices.empty()) return;
    const UnpairNotice notice = notices.front();
    const auto body = notice.body();
    if (!body) return;
    sendingNotice_ = true;
    const std::weak_ptr<bool> alive = alive_;
    host_.post("unpair", *body, [this, alive, notice](TogetherHost::Answer answer) {
        const auto held = alive.lock();
        if (!held || !*held) return;
        noticeAnswered(notice, answer);
    });
}

void Together::noticeAnswered(const UnpairNotice& sent, const TogetherHost::Answer& answer) {
    Batch batch(*this);
    sendingNotice_ = false;
    const std::int64_t now = host_.now();
    switch (noticeSender_.answered(answer.status, answer.retrySeconds, host_.random(), now)) {
    case NoticeSender::Answer::done:
        if (folder_) {
            auto notices = NoticeFile::load(*folder_);
            std::erase(notices, sent);
            if (!NoticeFile::save(notices, *folder_).ok())
                Log::problem(Log::Category::storage, "the notices were not saved");
        }
        Log::note(Log::Category::together, "the relay has an unpair notice");
        break;
    case NoticeSender::Answer::retry:
        break;
    case NoticeSender::Answer::needsUpdate:
        pub_.needsUpdate = true;
        break;
    }
    sendNotices();
    schedule();
}

void Together::unpair() {
    Batch batch(*this);
    if (!folder_ || !keys_) return;
    session_.end();
    link_.disconnect();
    const std::int64_t seconds = host_.wallSeconds();
    const auto ended = EndPairing::unpair(*folder_, *keys_, seconds);
    if (ended.ok()) {
        pub_.untold = false;
    } else if (std::holds_alternative<EndPairing::NoticeNotKept>(ended.problem())) {
        pub_.untold = true;
        Log::problem(Log::Category::together, "the unpair notice could not be signed or kept");
    } else {
        Log::problem(Log::Category::storage, "the pairing file was not deleted");
    }
    pub_.paired = pairFileSays();
    link_.forgetPresence();
    link_.showPartner();
    figure_.forget();
    pub_.outbox = Outbox{};
    pub_.sentNote.reset();
    noticeSender_.soon(host_.now());
    Log::note(Log::Category::together, "unpaired on this computer");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Pairing

void Together::pairSaved() {
    pub_.paired = true;
    pub_.untold = false;
    link_.forgetPresence();
    gifts_.newPair();
    Log::note(Log::Category::together, "paired");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Together mode and the link's sends

std::optional<std::string> Together::sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                               std::int64_t at) {
    return link_.sendActed(t, std::move(fields), at);
}

void Together::stageReady() {
    Batch batch(*this);
    figure_.showAgain();
    gifts_.showCarried();
    games_.showBall();
}

void Together::toStage(const std::optional<std::string>& text) {
    if (text && stage) stage(*text);
}

// ---------------------------------------------------------------------------------------------
// Touches on the own pet

void Together::petTouched(const std::string& gesture) {
    Batch batch(*this);
    if (gesture == "poke" && games_.caught()) return;
    static const std::vector<std::string> opening = {"poke", "pet", "scratch", "tickle"};
    if (std::find(opening.begin(), opening.end(), gesture) == opening.end()) return;
    gifts_.openCarried();
}

// ---------------------------------------------------------------------------------------------
// Messages from the friend

void Together::received(const PartnerMessage& message, std::int64_t now) {
    const std::string& t = message.t();
    if (t == "card") {
        figure_.read(message);
        return;
    }
    if (t.starts_with("game.") || t.starts_with("choice.") || t.starts_with("ball.")) {
        if (session_.mode().isOn()) games_.received(message, now);
        return;
    }
    session_.received(message, now);
}

} // namespace pelorix
