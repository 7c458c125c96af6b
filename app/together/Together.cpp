#include "together/Together.h"

#include <algorithm>

namespace pelorix {

namespace {

constexpr std::int64_t shortestDelayMs = 50;

} // namespace

Together::Together(TogetherHost& host) : host_(host) { pub_ = compose(); }

Together::~Together() { *alive_ = false; }

// ---------------------------------------------------------------------------------------------
// State and lifecycle

void Together::attach(std::filesystem::path folder, const SecretStore* keys) {
    Batch batch(*this);
    folder_ = std::move(folder);
    keys_ = keys;
    paired_ = pairFileSays();
    noticesWaiting_ = static_cast<int>(NoticeFile::load(*folder_).size());
    gifts_.load(*folder_);
}

const Together::Published& Together::published() const {
    // Read in the middle of an operation (by a callback it calls), the view is as the pieces have it.
    if (depth_ > 0) pub_ = compose();
    return pub_;
}

Together::Published Together::compose() const {
    Published shown;
    shown.pairing = pairing_.shown();
    shown.paired = paired_;
    shown.partner = link_.partner();
    shown.pairArmed = pairing_.armed();
    shown.interference = pairing_.interference();
    shown.untold = untold_;
    shown.noticesWaiting = noticesWaiting_;
    shown.needsUpdate = needsUpdate_;
    shown.phase = session_.phase();
    shown.card = figure_.card();
    shown.note = session_.note();
    shown.sceneOn = session_.sceneOn();
    shown.keepsakes = KeepsakesShown::of(gifts_.keepsakes());
    shown.outbox = OutboxShown::of(gifts_.outbox());
    shown.canPost = gifts_.canPost();
    shown.petAsleep = link_.petAsleep();
    shown.sentNote = gifts_.sentNote();
    shown.game = games_.game();
    shown.lastRound = games_.lastRound();
    shown.gameEnd = games_.gameEnd();
    shown.mark = Mark{.shown = link_.markShown(), .waiting = pairing_.waiting(), .askedNow = session_.askedNow()};
    return shown;
}

void Together::opening() {
    if (depth_++ == 0) before_ = pub_;
}

void Together::closing() {
    if (--depth_ != 0) return;
    pub_ = compose();
    const auto before = std::move(before_);
    before_.reset();
    if (!before || *before == pub_) return;
    if (!(before->mark == pub_.mark) && markChanged) markChanged(pub_.mark);
    if (changed) changed();
    tellListeners();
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
    if (noticesWaiting_ >= 1 && relay() && !noticeSender_.stopped() && !sendingNotice_)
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
    paired_ = pairFileSays();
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
        paired_ = pairFileSays();
    }
    link_.forgetPresence();
    link_.showPartner();
    figure_.forget();
    gifts_.dropOutbox();
    Log::note(Log::Category::together, "the partner ended the pairing");
}

void Together::sendNotices() {
    if (!folder_) return;
    noticesWaiting_ = static_cast<int>(NoticeFile::load(*folder_).size());
    const std::int64_t now = host_.now();
    if (!relay() || sendingNotice_ || noticesWaiting_ < 1 || !noticeSender_.due(now)) return;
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
        needsUpdate_ = true;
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
        untold_ = false;
    } else if (std::holds_alternative<EndPairing::NoticeNotKept>(ended.problem())) {
        untold_ = true;
        Log::problem(Log::Category::together, "the unpair notice could not be signed or kept");
    } else {
        Log::problem(Log::Category::storage, "the pairing file was not deleted");
    }
    paired_ = pairFileSays();
    link_.forgetPresence();
    link_.showPartner();
    figure_.forget();
    gifts_.dropOutbox();
    gifts_.forgetSentNote();
    noticeSender_.soon(host_.now());
    Log::note(Log::Category::together, "unpaired on this computer");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Pairing

void Together::pairSaved() {
    paired_ = true;
    untold_ = false;
    link_.forgetPresence();
    gifts_.newPair();
    Log::note(Log::Category::together, "paired");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Together mode and the stage

void Together::stageReady() {
    Batch batch(*this);
    figure_.showAgain();
    gifts_.showCarried();
    games_.showBall();
}

void Together::toStage(const std::optional<std::string>& text) {
    if (text && stage) stage(*text);
}

void Together::scenePlayed(const std::string& name) {
    if (onScenePlayed) onScenePlayed(name);
}

void Together::tellFelt(const std::string& nickname, const std::string& gesture, Accent accent) {
    if (felt) felt(nickname, gesture, accent);
}

PartnerCard::Mine Together::myCard() const { return mine ? mine() : PartnerCard::Mine{}; }

bool Together::multiplayerIsOn() const { return multiplayerOn ? multiplayerOn() : true; }

void Together::turnMultiplayer(bool on) {
    if (setMultiplayer) setMultiplayer(on);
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
