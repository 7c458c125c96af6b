/*
 * Joins a brain to the native stage. Texts coming in are decoded and handed to the brain, or kept
 * until there is one; an init text loads the character, builds the brain and replays what waited.
 * From then on each frame callback asks the brain for a description and applies it, and each drawn
 * callback tells the brain what the picture showed. Answers leave through one queue flushed on the
 * main thread. Late callbacks are stopped by the alive token and, for loads and partner lookups,
 * by a generation number that load, init and teardown raise.
 */
#include "native/NativeBrainLink.h"

#include "brain/StageSetup.h"
#include "native/BodyMotion.h"
#include "native/BodyRig.h"
#include "native/FrameHold.h"
#include "native/PartnerSight.h"
#include "native/PreyLookups.h"
#include "native/StageCharacter.h"
#include "native/StageSurface.h"
#include "native/ViewFraming.h"

#include "native/StageFolderFiles.h"
#include "platform/JSONText.h"
#include "platform/SafeText.h"
#include "protocol/Brain.h"
#include "protocol/BridgeCatalog.h"
#include "rig/PixelPick.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

using Message = Brain::Bridge::ShellMessage;

// Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
double hundredths(double v) { return std::round(v * 100) / 100; }

} // namespace

// These functions capture nothing of the link, which lets the slot and prey measurements run on a
// background task after the link is gone.
NativeBrainLink::Lookups NativeBrainLink::folderLookups() {
    Lookups lookups;
    lookups.slotSeconds = [](const std::string& character, const std::filesystem::path& root) {
        return native::slotSeconds(character, root);
    };
    lookups.preyIds = [](const std::filesystem::path& root) { return native::preyIds(root); };
    lookups.measurePrey = [](const std::string& character, const std::filesystem::path& root) {
        return native::measurePrey(character, root);
    };
    return lookups;
}

NativeBrainLink::NativeBrainLink(NativeStage& stage, std::filesystem::path root, std::string language,
                                 native::StageTasks& tasks, Clock uptime, Lookups lookups)
    : stage_(stage), root_(std::move(root)), language_(std::move(language)), tasks_(tasks),
      uptime_(std::move(uptime)), lookups_(std::move(lookups)) {
    // The parameter `uptime` hides the member function and has been moved from, so the call has to
    // go through `this`.
    born_ = this->uptime();
    stage_.language = language_;
}

NativeBrainLink::~NativeBrainLink() { teardown(); }

// ---- Sessions ----

void NativeBrainLink::load() {
    // A higher generation makes the callbacks of an earlier load or partner lookup return without
    // effect.
    const int generation = ++loadGeneration_;
    settingUp_ = true;
    brain_.reset();
    waiting_.clear();
    held_.clear();
    friendLoading_.reset();
    friendsTried_.clear();
    readyPosted_ = false;
    // A new session greets and readies again, however soon after the last one.
    inbox_.newPage();
    probedFrame_.reset();
    born_ = uptime();
    stage_.brainDriven = true;
    std::weak_ptr<const bool> alive = alive_;
    stage_.onFrame = [this, alive](double t) {
        if (alive.lock()) frame(t);
    };
    stage_.onDrawn = [this, alive] {
        if (alive.lock()) drawn();
    };
    // The hello is dropped if an init, another load or a teardown raises the generation before
    // this task runs.
    tasks_.toMain([this, alive, generation] {
        if (!alive.lock() || loadGeneration_ != generation) return;
        nlohmann::json hello = {{"t", "hello"}, {"v", Brain::Bridge::version}, {"three", "native"}};
        deliver(JSONText::writeJson(hello));
    });
}

void NativeBrainLink::teardown() {
    // Pending loads and lookups end here. Texts already queued for the flush are not tied to the
    // generation; they are lost because both message callbacks are cleared below.
    ++loadGeneration_;
    settingUp_ = false;
    if (stage_.onFrame || stage_.onDrawn) {
        stage_.onFrame = nullptr;
        stage_.onDrawn = nullptr;
    }
    stage_.brainDriven = false;
    brain_.reset();
    onMessage = nullptr;
    onText = nullptr;
}

void NativeBrainLink::send(std::string_view text) {
    const auto message = Brain::Bridge::decode(text);
    if (!message) return;
    if (const auto* init = message->as<Message::Init>()) {
        begin(*init);
        // Whatever waited before is dropped, and the init itself heads the queue, so it is the
        // first message the new brain receives when the queue is replayed.
        waiting_.assign(1, *message);
        return;
    }
    // A render request needs no brain and never waits in the queue.
    if (const auto* ask = message->as<Message::Ask>(); ask && ask->name == "render") {
        stage_.draw(uptime());
        return;
    }
    if (!brain_ || needsLookup(*message)) {
        keep(*message);
        // With a brain present this branch is entered only through needsLookup, so the message is
        // a Partner and the pointer is not null. While a lookup runs no second one starts; the
        // replay after it starts the next.
        if (brain_ && !friendLoading_) loadFriend(message->as<Message::Partner>()->character);
        return;
    }
    hand(*message);
    for (const auto& m : brain_ ? brain_->takeMessages() : std::vector<Brain::Bridge::StageMessage>{})
        post(m);
}

bool NativeBrainLink::needsLookup(const ShellMessage& message) const {
    const auto* partner = message.as<Message::Partner>();
    if (!partner || !brain_) return false;
    // Only partner texts wait behind a lookup; the rest go on to the brain.
    if (friendLoading_) return true;
    // A character already tried does not wait again, even if its lookup found nothing. Without
    // that test the replay would keep its message and look it up forever.
    return partner->on && partner->known && !brain_->knows(partner->character) &&
           !friendsTried_.count(partner->character);
}

void NativeBrainLink::keep(ShellMessage message) {
    // When the queue is full the newest message is dropped and the older ones stay in order.
    if (waiting_.size() >= mostWaiting) return;
    waiting_.push_back(std::move(message));
}

void NativeBrainLink::hand(const ShellMessage& message) {
    if (!brain_) return;
    // The brain's clock counts seconds from born_, the same zero that frame() uses, so messages
    // and frames share one time line.
    if (const auto answer = brain_->receive(message, uptime() - born_)) post(*answer);
}

void NativeBrainLink::fail(const std::string& message) {
    settingUp_ = false;
    post(Brain::Bridge::StageMessage::Error{"start", message});
}

void NativeBrainLink::begin(const ShellMessage::Init& init) {
    // A second init during a load raises the generation again, so the first load's result is
    // ignored and cannot install its brain.
    const int generation = ++loadGeneration_;
    settingUp_ = true;
    brain_.reset();
    held_.clear();
    friendLoading_.reset();
    // A new brain knows no partner yet: every partner may be looked up again.
    friendsTried_.clear();
    readyPosted_ = false;
    inbox_.newPage();
    probedFrame_.reset();
    std::weak_ptr<const bool> alive = alive_;
    stage_.load(init.character, init.petHeight, root_,
                [this, alive, generation, character = init.character](NativeStage::Loaded loaded) {
                    if (!alive.lock() || loadGeneration_ != generation) return;
                    if (loaded != NativeStage::Loaded::loaded) {
                        fail(SafeText::clean(stage_.character().error(), 200));
                        return;
                    }
                    const native::StageCharacter::SlotClips clips = stage_.character().slotClips();
                    auto setup = Brain::StageSetup::shipped(native::stageFiles(root_), character, clips.seconds,
                                                            clips.names, clips.lists, language_,
                                                            reducedMotion && reducedMotion(), random);
                    if (!setup) {
                        fail("the stage's files");
                        return;
                    }
                    setup->ladders.climbSpeed = 0;
                    // The climb pace is scaled by hipsAtLoad over modelHeight: a pace of 1.5 with
                    // 0.9 over 1.8 gives 0.75. Without a rig, a positive height or a positive pace
                    // the speed stays 0.
                    if (const auto& rig = stage_.body().bones(); rig && stage_.body().modelHeight() > 0)
                        if (const auto pace = rig->paces.find("climb"); pace != rig->paces.end() && pace->second > 0)
                            setup->ladders.climbSpeed = pace->second * stage_.body().hipsAtLoad() / stage_.body().modelHeight();
                    setup->ladders.climbLoop = stage_.climbRise();
                    if (prepare) prepare(*setup);
                    // The scenes are read after `prepare`, which may change them, and before the
                    // setup is moved into the brain below.
                    bool hunts = false;
                    for (const auto& [activity, scene] : setup->chores.scenes)
                        if (scene == "hunt") hunts = true;
                    auto engine = Brain::Stage::make(std::move(*setup));
                    if (!engine) {
                        fail("the character's slots");
                        return;
                    }
                    engine->wantsTakenAtOnce(true);
                    brain_ = std::move(engine);
                    settingUp_ = false;
                    if (hunts) measurePrey(brain_.get());
                    engineMade();
                });
}

void NativeBrainLink::engineMade() {
    // The first frame is drawn before the brain's first answers go out, so that "ready" follows
    // "hello" directly.
    replayWaiting(false);
    // If this draw reaches drawn(), "ready" is queued there when it can be made and the held
    // answers follow it. The postEngine call after it sends whatever is still held when no frame
    // was drawn.
    stage_.draw(uptime());
    postEngine();
}

void NativeBrainLink::postEngine() {
    // Held answers go out ahead of the brain's own messages; the exchange empties the list first,
    // so none is sent twice.
    for (const auto& m : std::exchange(held_, {}))
        post(m);
    if (!brain_) return;
    for (const auto& m : brain_->takeMessages())
        post(m);
}

void NativeBrainLink::measurePrey(const Brain::Stage* engine) {
    std::vector<std::string> ids = lookups_.preyIds ? lookups_.preyIds(root_) : std::vector<std::string>{};
    struct Measured {
        std::vector<Brain::Stage::Prey> prey;
    };
    auto measured = std::make_shared<Measured>();
    std::weak_ptr<const bool> alive = alive_;
    // The engine pointer is only compared with the current brain, never followed, since that
    // engine may have been destroyed while the prey was measured. With no ids or no way to
    // measure, the brain is still handed a list, an empty one.
    const auto handOver = [this, alive, engine, measured] {
        if (!alive.lock() || !brain_ || brain_.get() != engine) return;
        brain_->know(measured->prey);
    };
    if (ids.empty() || !lookups_.measurePrey) {
        tasks_.toMain(handOver);
        return;
    }
    native::StageTasks& tasks = tasks_;
    tasks_.toBackground([ids = std::move(ids), measure = lookups_.measurePrey, root = root_, measured, handOver,
                         &tasks] {
        // One after the other, in the folder's order.
        for (const std::string& id : ids)
            if (auto prey = measure(id, root)) measured->prey.push_back(std::move(*prey));
        tasks.toMain(handOver);
    });
}

void NativeBrainLink::loadFriend(const std::string& character) {
    friendLoading_ = character;
    // Noted before the result is known, so a failed lookup is not repeated until a load or an init
    // clears the set.
    friendsTried_.insert(character);
    const int generation = loadGeneration_;
    auto clips = std::make_shared<std::optional<Brain::StageSetup::Clips>>();
    std::weak_ptr<const bool> alive = alive_;
    auto done = [this, alive, generation, clips, character] {
        if (!alive.lock() || loadGeneration_ != generation) return;
        if (*clips && !(*clips)->empty() && brain_) brain_->know(character, std::move(**clips));
        // Must be cleared before the replay: while it is set, needsLookup holds back every partner
        // message and the replay would put them all back in the queue.
        friendLoading_.reset();
        replayWaiting();
    };
    if (!lookups_.slotSeconds) {
        tasks_.toMain(std::move(done));
        return;
    }
    native::StageTasks& tasks = tasks_;
    tasks_.toBackground([lookup = lookups_.slotSeconds, character, root = root_, clips, done = std::move(done),
                         &tasks]() mutable {
        *clips = lookup(character, root);
        tasks.toMain(std::move(done));
    });
}

void NativeBrainLink::replayWaiting(bool postAnswers) {
    if (!brain_) return;
    // The queue is taken out whole, so messages kept again during the loop wait for a later
    // replay. With partner A unknown, then a text of another kind, then partner B, A is kept and
    // looked up, the other text goes to the brain, and B is kept behind A.
    std::deque<ShellMessage> pending = std::exchange(waiting_, {});
    while (!pending.empty()) {
        ShellMessage message = std::move(pending.front());
        pending.pop_front();
        if (needsLookup(message)) {
            const bool start = !friendLoading_;
            // Copied out here because the next line moves the message away.
            const std::string character = message.as<Message::Partner>()->character;
            keep(std::move(message));
            if (start) loadFriend(character);
            continue;
        }
        if (postAnswers) {
            hand(message);
        } else if (brain_) {
            // Held back with the brain's other messages until the first frame is drawn.
            if (const auto answer = brain_->receive(message, uptime() - born_)) held_.push_back(*answer);
        }
        // A message may end the brain's session (never today); what is left keeps waiting then.
        if (!brain_) {
            for (auto& rest : pending)
                keep(std::move(rest));
            return;
        }
    }
    // Without posting, the brain's messages stay inside it until postEngine takes them.
    if (!postAnswers) return;
    for (const auto& m : brain_->takeMessages())
        post(m);
}

// ---- Frames ----

void NativeBrainLink::frame(double t) {
    if (!brain_) return;
    brain_->reduceMotion(reducedMotion && reducedMotion());
    double fps = stage_.surface() ? stage_.surface()->refreshRate() : 0;
    // Written as a negated comparison so that NaN falls back to 60 too, as does a missing surface;
    // the brain then gets 1000 / 60, about 16.7 ms a frame.
    if (!(fps >= 1)) fps = 60;
    lastFrame_ = brain_->frame(t - born_, 1000 / fps);
    const auto [allowed, unseen] = brain_->mayHold();
    stage_.mayHold = NativeStage::MayHold{allowed, unseen};
    const std::optional<double> walk =
        stage_.framesPerSecond() < 1 ? std::nullopt : brain_->walkFramesPerSecond();
    // The rate is set again with its present value, after walkRate is stored and only when the
    // walk rate changed.
    if (walk != stage_.walkRate) {
        stage_.walkRate = walk;
        stage_.setRate(stage_.framesPerSecond());
    }
    stage_.apply(*lastFrame_);
}

void NativeBrainLink::drawn() {
    if (!brain_) return;
    auto [seen, zones] = sight();
    brain_->see(std::move(seen));
    // The partner beside the pet is touched where it was drawn, as the pet is.
    auto partner = stage_.partnerSight();
    brain_->seePartner(std::move(partner.zones), partner.head ? std::optional<Brain::Stage::Point>(
                                                                    Brain::Stage::Point{partner.head->x, partner.head->y})
                                                              : std::nullopt);
    // While a ladder is drawn the brain keeps the pet's hips on it.
    if (lastFrame_ && std::any_of(lastFrame_->props.begin(), lastFrame_->props.end(),
                                  [](const FrameDescription::Prop& p) { return p.id == "ladder"; })) {
        const auto hips = stage_.windowPoint("hips");
        brain_->seeLadderHips(hips ? std::optional<double>(hips->x) : std::nullopt);
    }
    // Tried after each drawn frame until it succeeds, and ahead of postEngine, so "ready" enters
    // the queue before the answers this frame releases.
    if (!readyPosted_) {
        if (auto text = ready(zones)) {
            readyPosted_ = true;
            deliver(std::move(text));
        }
    }
    postEngine();
}

std::pair<Brain::Stage::Sight, std::vector<Brain::Zones::FlatZone>> NativeBrainLink::sight() {
    Brain::Stage::Sight seen;
    // Without zones the sight stays empty throughout: no pick function and no window corner
    // either.
    if (!stage_.character().zones()) return {seen, {}};
    const NativeStage& stage = stage_;
    auto flat = stage.ownZones();
    // Several zones may share an id; the one with the largest area counts, the first on a tie. Its
    // point lies halfway between the zone's two ends: (10, 40) and (30, 60) give (20, 50).
    const auto middle = [&flat](std::string_view id) -> std::optional<Brain::Stage::Point> {
        const Brain::Zones::FlatZone* best = nullptr;
        for (const auto& z : flat)
            if (z.id == id && (!best || z.area > best->area)) best = &z;
        if (!best) return std::nullopt;
        return Brain::Stage::Point{(best->ax + best->bx) / 2, (best->ay + best->by) / 2};
    };
    seen.zones = flat;
    seen.head = middle("head");
    seen.mouth = middle("mouth");
    std::weak_ptr<const bool> alive = alive_;
    // The brain keeps this function beyond the call, so a pick after the link has gone answers
    // false.
    seen.pick = [this, alive](double x, double y) { return alive.lock() ? stage_.pick(x, y) : false; };
    // The stage lays its window where the brain asked and draws it there at once: the shell hears of
    // the move, and tells the brain, only after this picture is on the screen.
    if (const auto& corner = stage.framing().corner()) seen.window = Brain::StageSight::Point{corner->x, corner->y};
    return {std::move(seen), std::move(flat)};
}

std::optional<std::string> NativeBrainLink::ready(const std::vector<Brain::Zones::FlatZone>& zones) {
    const auto probe = probePoints();
    if (!probe) return std::nullopt;
    const std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    nlohmann::json aims = nlohmann::json::array();
    for (const auto& aim : Brain::Zones::aims(zones, ids))
        aims.push_back({{"id", aim.id}, {"x", hundredths(aim.x)}, {"y", hundredths(aim.y)}, {"r", hundredths(aim.r)}});
    const double ms = Brain::jsRound((uptime() - born_) * 1000);
    nlohmann::json text = {{"t", "ready"},
                           {"firstFrameMs", ms},
                           {"body", {{"x", probe->body.x}, {"y", probe->body.y}}},
                           {"outside", {{"x", probe->outside.x}, {"y", probe->outside.y}}},
                           {"aims", std::move(aims)}};
    auto written = JSONText::writeJson(text);
    // Kept only when the text could be written, so the stored time is the one that "ready"
    // carries.
    if (written) firstFrameMs_ = ms;
    return written;
}

std::optional<NativeBrainLink::Probe> NativeBrainLink::probePoints() {
    // A hidden body shows no pixels to find; a frame already probed in vain would show none again.
    if (!stage_.motion().cues.shown || (probedFrame_ && *probedFrame_ == stage_.frames().drawn())) return std::nullopt;
    const auto hips = stage_.windowPoint("hips");
    if (!hips) return std::nullopt;
    // Noted before the pixels are read, so a failure below is not repeated for the same drawn
    // frame; missing hips return earlier and leave it unnoted.
    probedFrame_ = stage_.frames().drawn();
    const auto pixels = stage_.readBack(uptime());
    if (!pixels) return std::nullopt;
    const double bx = Brain::jsRound(hips->x), by = Brain::jsRound(hips->y);
    // Pixels per window point: an 800 pixel picture of a 400 point window gives 2, and hips at y
    // 150.2 round to 150 and read row 300. The lower bound of 1 avoids a division by zero.
    const double ratio = double(pixels->width) / std::max(stage_.size().width, 1.0);
    const double row = std::floor(by * ratio);
    if (!(row >= 0) || row >= pixels->height) return std::nullopt;
    const auto edges = PixelPick::edges(pixels->bytes, pixels->width, long(row));
    if (!edges) return std::nullopt;
    // The outside point lies 12 points beyond the body's edge in that row. At ratio 2, a right
    // edge at pixel 499 gives 500 / 2 + 12 = 262, taken in a 400 point window because it is below
    // 396. Otherwise the left side is used: pixel 100 gives 50 - 12 = 38.
    const double right = double(edges->right + 1) / ratio + 12;
    const double outside =
        Brain::jsRound(right < stage_.size().width - 4 ? right : double(edges->left) / ratio - 12);
    probedFrame_.reset();
    return Probe{{bx, by}, {outside, by}};
}

// ---- Messages out ----

void NativeBrainLink::post(const Brain::Bridge::StageMessage& message) {
    deliver(Brain::Bridge::encode(message));
}

void NativeBrainLink::deliver(std::optional<std::string> text) {
    if (!text) return;
    outgoing_.push_back(std::move(*text));
    // One flush serves all texts queued before it runs, in their order.
    if (flushOwed_) return;
    flushOwed_ = true;
    std::weak_ptr<const bool> alive = alive_;
    tasks_.toMain([this, alive] {
        if (!alive.lock()) return;
        // Cleared before the callbacks run, so a text delivered from inside one joins a fresh
        // queue and gets its own flush.
        flushOwed_ = false;
        for (const std::string& out : std::exchange(outgoing_, {})) {
            // A raw text listener takes the text as it is and bypasses the inbox; otherwise only
            // what the inbox accepts reaches onMessage.
            if (onText) {
                onText(out);
                continue;
            }
            const auto message = inbox_.accept(out, uptime());
            if (message && onMessage) onMessage(*message);
        }
    });
}

} // namespace pelorix
