/*
 * Coordinates the pieces and turns their separate states into one published view. Operations run
 * in batches that may nest: the outermost one's end composes a new view, compares it with the one
 * from before and tells the screens if they differ. refresh() is the common last step: the link
 * decides what to do, a waiting unpair notice may be sent, and the host's single timer is armed
 * for the earliest wake. tick() runs the pieces and ends in refresh() again, which keeps that
 * cycle going. Answers to HTTP posts come back later and check alive_ before they touch anything.
 */
#include "together/Together.h"

#include "pairing/PairStore.h"
#include "pairing/PartnerMessage.h"
#include "pairing/UnpairNotices.h"
#include "storage/Log.h"
#include "together/GiftsAndLetters.h"
#include "together/PartnerFigure.h"
#include "together/TogetherGames.h"
#include "together/TogetherLink.h"
#include "together/TogetherPairing.h"
#include "together/TogetherSession.h"

#include <algorithm>

namespace pelorix {

namespace {

// The least delay handed to the host's timer, so that a wake already overdue does not become a
// zero or negative one.
constexpr std::int64_t shortestDelayMs = 50;

} // namespace

// The pieces hold one another by reference: each is only used once all are made.
struct Together::Pieces {
    // Members are made in the order they are declared below. The link therefore receives
    // references to a session and gifts that do not exist yet, and a piece's constructor may keep
    // such references but not call through them.
    explicit Pieces(TogetherCore& core)
        : link{core, session, gifts}, pairing{core}, games{core, link, session},
          session{core, link, figure, games}, gifts{core, link}, figure{core, session} {}

    NoticeSender noticeSender;
    TogetherLink link;
    TogetherPairing pairing;
    TogetherGames games;
    TogetherSession session;
    GiftsAndLetters gifts;
    PartnerFigure figure;
};

// While the pieces are being made, pieces_ is still null and depth_ is not yet initialised, so
// their constructors must not call back into the core they are handed.
Together::Together(TogetherHost& host)
    : host_(host), pieces_(std::make_unique<Pieces>(static_cast<TogetherCore&>(*this))) {
    // Gives the first batch a true view to compare with.
    pub_ = compose();
}

// alive_ is declared before pieces_ and so outlives it: a callback that runs while the pieces are
// being destroyed can still lock the pointer, and finds false.
Together::~Together() { *alive_ = false; }

TogetherLink& Together::link() { return pieces_->link; }
TogetherPairing& Together::pairing() { return pieces_->pairing; }
TogetherSession& Together::session() { return pieces_->session; }
TogetherGames& Together::games() { return pieces_->games; }
GiftsAndLetters& Together::gifts() { return pieces_->gifts; }
PartnerFigure& Together::figure() { return pieces_->figure; }
const NoticeSender& Together::noticeSender() const { return pieces_->noticeSender; }
void Together::noticesSoon(std::int64_t now) { pieces_->noticeSender.soon(now); }

// ---------------------------------------------------------------------------------------------
// State and lifecycle

void Together::attach(std::filesystem::path folder, const SecretStore* keys) {
    Batch batch(*this);
    folder_ = std::move(folder);
    keys_ = keys;
    paired_ = pairFileSays();
    noticesWaiting_ = static_cast<int>(NoticeFile::load(*folder_).size());
    pieces_->gifts.load(*folder_);
}

// The reference is to pub_, which later operations assign over. Copy the value to keep a view for
// comparison.
const Together::Published& Together::published() const {
    // Read in the middle of an operation (by a callback it calls), the view is as the pieces have it.
    if (depth_ > 0) pub_ = compose();
    return pub_;
}

Together::Published Together::compose() const {
    Published shown;
    shown.pairing = pieces_->pairing.shown();
    shown.paired = paired_;
    shown.partner = pieces_->link.partner();
    shown.pairArmed = pieces_->pairing.armed();
    shown.interference = pieces_->pairing.interference();
    shown.untold = untold_;
    shown.noticesWaiting = noticesWaiting_;
    shown.needsUpdate = needsUpdate_;
    shown.phase = pieces_->session.phase();
    shown.card = pieces_->figure.card();
    shown.note = pieces_->session.note();
    shown.sceneOn = pieces_->session.sceneOn();
    shown.keepsakes = KeepsakesShown::of(pieces_->gifts.keepsakes());
    shown.outbox = OutboxShown::of(pieces_->gifts.outbox());
    shown.canPost = pieces_->gifts.canPost();
    shown.petAsleep = pieces_->link.petAsleep();
    shown.sentNote = pieces_->gifts.sentNote();
    shown.game = pieces_->games.game();
    shown.lastRound = pieces_->games.lastRound();
    shown.gameEnd = pieces_->games.gameEnd();
    shown.mark = Mark{.shown = pieces_->link.markShown(),
                      .waiting = pieces_->pairing.waiting(),
                      .askedNow = pieces_->session.askedNow()};
    return shown;
}

void Together::opening() {
    // A copy is needed because published() may compose pub_ anew in the middle of the operation,
    // and closing() must still compare with what the screens last read.
    if (depth_++ == 0) before_ = pub_;
}

void Together::closing() {
    if (--depth_ != 0) return;
    pub_ = compose();
    const auto before = std::move(before_);
    // Cleared, with depth_ already 0, before any callback runs. A callback may thus start an
    // operation of its own, which publishes its change in full before the remaining callbacks here
    // are told.
    before_.reset();
    if (!before || *before == pub_) return;
    if (!(before->mark == pub_.mark) && markChanged) markChanged(pub_.mark);
    if (changed) changed();
    tellListeners();
}

Together::Listening Together::listen(std::function<void()> heard) {
    auto held = std::make_shared<const std::function<void()>>(std::move(heard));
    // Only a weak pointer is kept, so dropping the returned handle is what ends the listening.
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

// Also sets pairFileUnreadable_, which tells apart the two ways to get false from an attached
// folder: a load without a pair, and a load that failed.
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
    // A second start changes nothing, so the network is watched at most once from here.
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
    consider(pieces_->link.nextWake());
    consider(pieces_->session.nextWake());
    consider(pieces_->games.nextWake());
    consider(pieces_->gifts.nextWake());
    // The notice's time counts only when a notice could be sent at it. Otherwise a time already
    // past would wake the controller every 50 ms with nothing to do; while a post is under way,
    // its answer calls schedule() itself.
    if (noticesWaiting_ >= 1 && relay() && !pieces_->noticeSender.stopped() && !sendingNotice_)
        consider(pieces_->noticeSender.nextAt());
    if (!earliest) {
        armedDelay_.reset();
    } else {
        // At 1000, a wake at 1400 gives a delay of 400, and one at 990 gives -10, raised to 50.
        armedDelay_ = std::max(shortestDelayMs, *earliest - now);
    }
    // Called without a wake too: the empty value tells the host that there is nothing to wait for.
    host_.arm(armedDelay_);
}

void Together::tick() {
    Batch batch(*this);
    // One reading of the clock serves every piece, so they agree on what is due in this tick.
    const std::int64_t now = host_.now();
    pieces_->link.tick(now);
    pieces_->session.tick(now);
    pieces_->games.tick(now);
    pieces_->session.tickTouches(now);
    pieces_->gifts.tick(now);
    refresh();
}

void Together::deleted() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    pieces_->session.end();
    pieces_->figure.forget();
    pieces_->link.disconnect();
    pieces_->pairing.forget();
    // Nothing here goes through EndPairing. The pair file has to be gone by this point for the
    // view to show the pairing as ended.
    paired_ = pairFileSays();
    pieces_->gifts.clear();
    pieces_->link.forgetPresence();
    pieces_->link.showPartner();
    pieces_->noticeSender.soon(now);
    refresh();
}

// ---------------------------------------------------------------------------------------------
// The link's decisions and unpair notices

void Together::refresh() {
    // The order matters: sendNotices() updates noticesWaiting_ and sendingNotice_, which
    // schedule() then reads to decide whether a notice needs a wake.
    Batch batch(*this);
    pieces_->link.follow(host_.now());
    sendNotices();
    schedule();
}

// Opens no batch, so outside one the change would reach the screens only when the next batch
// closes.
void Together::partnerEnded() {
    pieces_->link.close();
    if (folder_) {
        if (!EndPairing::partnerEnded(*folder_).ok())
            Log::problem(Log::Category::storage, "the pairing file was not deleted");
        // Read back, not assumed: if the deletion failed, the file can still be there and paired_
        // stays true.
        paired_ = pairFileSays();
    }
    pieces_->link.forgetPresence();
    pieces_->link.showPartner();
    pieces_->figure.forget();
    pieces_->gifts.dropOutbox();
    Log::note(Log::Category::together, "the partner ended the pairing");
}

void Together::sendNotices() {
    if (!folder_) return;
    // The count is brought up to date before the checks below, so the screens get it even when
    // nothing can be sent now.
    noticesWaiting_ = static_cast<int>(NoticeFile::load(*folder_).size());
    const std::int64_t now = host_.now();
    if (!relay() || sendingNotice_ || noticesWaiting_ < 1 || !pieces_->noticeSender.due(now)) return;
    const auto notices = NoticeFile::load(*folder_);
    if (notices.empty()) return;
    const UnpairNotice notice = notices.front();
    const auto body = notice.body();
    if (!body) return;
    // Set before the post, so that an answer arriving during the call would not have its reset
    // overwritten. It also keeps notices to one at a time.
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
    // Cleared first, or the sendNotices() at the end would return without trying the next notice.
    sendingNotice_ = false;
    const std::int64_t now = host_.now();
    switch (pieces_->noticeSender.answered(answer.status, answer.retrySeconds, host_.random(), now)) {
    case NoticeSender::Answer::done:
        if (folder_) {
            // Loaded again because the list may have changed while the post was under way. The
            // notice is removed by value, and one added in the meantime stays. If the save fails,
            // the sent notice remains in the file and can be sent again.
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
    pieces_->session.end();
    pieces_->link.disconnect();
    const std::int64_t seconds = host_.wallSeconds();
    // Three outcomes: success clears untold_, a notice that could not be kept sets it, and any
    // other problem leaves it as it was. The steps below run in each case.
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
    pieces_->link.forgetPresence();
    pieces_->link.showPartner();
    pieces_->figure.forget();
    pieces_->gifts.dropOutbox();
    pieces_->gifts.forgetSentNote();
    // Comes before refresh(), whose sendNotices() asks the sender whether it is due.
    pieces_->noticeSender.soon(host_.now());
    Log::note(Log::Category::together, "unpaired on this computer");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Pairing

void Together::pairSaved() {
    // Set before refresh(), in which the link may ask whether there is a pair. That call also
    // opens the batch: it starts from the old pub_, so the changes made above it are told as well.
    paired_ = true;
    untold_ = false;
    pieces_->link.forgetPresence();
    pieces_->gifts.newPair();
    Log::note(Log::Category::together, "paired");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Together mode and the stage

void Together::stageReady() {
    Batch batch(*this);
    pieces_->figure.showAgain();
    pieces_->gifts.showCarried();
    pieces_->games.showBall();
}

// An absent text, or a stage that is not installed, is dropped without notice.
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

// Without a callback, multiplayer counts as on.
bool Together::multiplayerIsOn() const { return multiplayerOn ? multiplayerOn() : true; }

void Together::turnMultiplayer(bool on) {
    if (setMultiplayer) setMultiplayer(on);
}

// ---------------------------------------------------------------------------------------------
// Touches on the own pet

void Together::petTouched(const std::string& gesture) {
    Batch batch(*this);
    // The games are asked only about a poke, and come first: a poke that catches the ball does not
    // open the keepsake as well.
    if (gesture == "poke" && pieces_->games.caught()) return;
    static const std::vector<std::string> opening = {"poke", "pet", "scratch", "tickle"};
    if (std::find(opening.begin(), opening.end(), gesture) == opening.end()) return;
    pieces_->gifts.openCarried();
}

// ---------------------------------------------------------------------------------------------
// Messages from the friend

void Together::received(const PartnerMessage& message, std::int64_t now) {
    const std::string& t = message.t();
    if (t == "card") {
        pieces_->figure.read(message);
        return;
    }
    if (t.starts_with("game.") || t.starts_with("choice.") || t.starts_with("ball.")) {
        if (pieces_->session.mode().isOn()) pieces_->games.received(message, now);
        return;
    }
    pieces_->session.received(message, now);
}

} // namespace pelorix
