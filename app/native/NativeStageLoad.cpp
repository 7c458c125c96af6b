/*
 * Takes a character from its files to a moving model on the stage. load reads the data files at
 * once, opens the model in the background and comes back to the main thread, where build replaces
 * the former model and the remaining state follows. A generation counter lets a newer load
 * overrule one still under way, and alive_ tells late tasks whether the stage still exists. For
 * winged models the tuck is fitted in a further background task started by build.
 */
#include "native/NativeStage.h"

#include "draw/StageLights.h"
#include "native/StageFolderFiles.h"
#include "platform/gl/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace pelorix {

namespace {

namespace fs = std::filesystem;

} // namespace

bool NativeStage::isCharacterId(std::string_view id) { return native::isCharacterId(id); }

void NativeStage::light(draw::Node& scene) { draw::addStageLights(scene); }

// ---- Load ----

void NativeStage::load(const std::string& character, double petHeight, const fs::path& root,
                       std::function<void(Loaded)> done) {
    // Raised before any check, so even a load that fails below overrules an earlier one. If load 1
    // is still in the background when load 2 starts, its task finds 2 on return and reports
    // superseded.
    const int generation = ++loadGeneration_;
    loadError_.clear();
    // These early failures call done before load returns. The lambda refers to done itself, so it
    // must not be used after done has moved into the background task.
    const auto fail = [&](std::string why) {
        loadError_ = std::move(why);
        if (done) done(Loaded::failed);
    };
    // The id becomes a file name: nothing but the id's own letters may reach the path.
    if (!isCharacterId(character)) return fail("not a character id");
    const auto characterFile = native::readFile(root / "data" / "characters" / (character + ".json"),
                                                native::largestDataFile);
    const auto slots = characterFile ? CharacterSlots::read(*characterFile) : std::nullopt;
    if (!slots) return fail("no character file");
    const auto manifest = native::readFile(root / "assets" / "manifest.json", native::largestDataFile);
    const auto rig = manifest ? CharacterRig::read(*manifest, character, *slots) : std::nullopt;
    if (!rig) return fail("no manifest entry");

    const fs::path modelFile = root / fs::path(slots->model);
    std::optional<std::string> idle = slots->clip("idle");
    // Characters without an idle clip use the happy one; build makes the same choice for the wing
    // tuck. With neither, idle stays empty.
    if (!idle) idle = slots->clip("happy");

    struct Work {
        std::variant<Opened, std::string> result;
    };
    // Shared by both tasks: the background one writes the result before it posts the main one,
    // which alone reads it, so no lock is needed.
    auto work = std::make_shared<Work>();
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    const std::optional<Jaw> jaw = slots->jaw;
    tasks_.toBackground([work, modelFile, idle, jaw, alive, &tasks, generation, character, petHeight, root,
                         slots = *slots, rig = *rig, characterFile = *characterFile, manifest = *manifest,
                         done = std::move(done), this]() mutable {
        work->result = open(modelFile, idle, jaw);
        tasks.toMain([work, alive, generation, character, petHeight, root, slots = std::move(slots),
                      rig = std::move(rig), characterFile = std::move(characterFile),
                      manifest = std::move(manifest), done = std::move(done), this]() mutable {
            // Must come before the first use of a member. If the stage has gone, done is not
            // called at all.
            if (!alive.lock()) return;
            if (loadGeneration_ != generation) {
                if (done) done(Loaded::superseded);
                return;
            }
            // A model that cannot be opened leaves the former one standing, since build has not
            // run yet.
            if (const auto* failure = std::get_if<std::string>(&work->result)) {
                loadError_ = "model: " + *failure;
                if (done) done(Loaded::failed);
                return;
            }
            if (!build(std::move(std::get<Opened>(work->result)), slots, rig)) {
                loadError_ = "no idle clip or a bone of the rig missing";
                if (done) done(Loaded::failed);
                return;
            }
            slots_ = slots;
            character_ = character;
            petHeight_ = petHeight;
            stageRoot_ = root;
            // Order matters from here: readFire hands zoneFile_ on and needs the model set by
            // build, and fitModel needs the new petHeight_.
            zoneFile_ = zones(characterFile, root);
            readFire(characterFile, manifest, slots);
            outfits_.read(manifest, root);
            loadError_.clear();
            fitModel();
            show(state_, stepped_);
            settling_ = true;
            advance(0);
            // Called last, so the caller finds clips, fit, fire and outfits of the new character
            // in place.
            if (done) done(Loaded::loaded);
        });
    });
}

// Gives either the rigged model or the reason as text, which load puts behind "model: " in
// loadError_. It runs on the background thread, so it should keep to its arguments and leave the
// stage's members alone.
std::variant<NativeStage::Opened, std::string> NativeStage::open(const fs::path& file,
                                                                 std::optional<std::string> idleClip,
                                                                 const std::optional<Jaw>& jaw) {
    const auto bytes = native::readFile(file, native::largestModelFile);
    // Missing, too large or failing to read is no verdict on the file's contents.
    if (!bytes) return std::string("unreadable");
    auto read = GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!read) return read.problem().describe();
    auto opened = rigModel(std::make_shared<const GLTFModel>(std::move(*read)), idleClip, jaw);
    if (!opened) return GLTFFailure::malformed("no vertices").describe();
    return std::move(*opened);
}

// The former model is dropped before the new one is checked, so a false result leaves the stage
// with neither model nor player. The helpers are filled from the local scene first; only then does
// it move into built_, after which the local must not be used.
bool NativeStage::build(Opened opened, const CharacterSlots& slots, const CharacterRig& characterRig) {
    dropBuilt();
    const GLTFModel& model = *opened.model;
    auto player = ClipPlayer::make(model, slots.slots, slots.order);
    if (!player) return false;
    const auto trunk = native::BodyRig::trunkOf(model, characterRig);
    if (!trunk) return false;

    const std::optional<NativeScene::Wings> wings =
        opened.wings ? std::optional(sceneWings(*opened.wings)) : std::nullopt;
    const std::optional<NativeScene::Jaw> jawJoint = opened.jaw ? std::optional(sceneJaw(*opened.jaw)) : std::nullopt;
    // The scene receives pointers to the two locals above, or null for a model without wings or
    // jaw.
    NativeScene scene(model, wings ? &*wings : nullptr, jawJoint ? &*jawJoint : nullptr, gl::PngCodec::decode);
    // From here fit_ owns the node tree; dropBuilt takes it off again through built_->root.
    fit_->addChild(std::move(scene.ownedRoot));

    // This number travels with the background fit and returns to body_.tucked, telling which load
    // the fit belongs to.
    const int tuckLoad = body_.load(opened, characterRig, *trunk, slots, *player);
    if (opened.wings) {
        std::optional<std::string> idleName = slots.clip("idle");
        if (!idleName) idleName = slots.clip("happy");
        startTuck(opened, tuckLoad, idleName);
    }
    face_.load(slots, model, scene);
    hold_.loaded(model);
    // The standing body's lowest point belonged to the former model; placeBody measures it anew.
    sinkBase_.reset();
    outfits_.collect(model, scene);
    outfits_.rehang();

    built_ = std::move(scene);
    model_ = opened.model;
    std::weak_ptr<const bool> alive = alive_;
    // The player asks here how long to fade into an action. Without a stage or an action the
    // answer is 0.3, the shortest fade turnBackFade gives.
    player->turnBack = [this, alive](const ClipMixer::ActionRef& action) {
        return alive.lock() && action ? turnBackFade(*action) : 0.3;
    };
    player_ = std::move(player);
    restartMotion();
    return true;
}

void NativeStage::dropBuilt() {
    // Worn items hang on the model's nodes: they come off before the model goes.
    outfits_.undress();
    if (built_) {
        // The tree hangs under fit_, so it has to be detached while built_ still knows its root.
        if (built_->root) built_->root->removeFromParent();
        built_.reset();
    }
    model_.reset();
    player_.reset();
    body_.drop();
}

// Without this a new model would start with the former one's gaze, sleep and clock.
void NativeStage::restartMotion() {
    look_ = Procedural::Look{};
    stageClock_ = 0;
    sleeping_ = 0;
    lastFrame_.reset();
    settling_ = true;
}

void NativeStage::startTuck(const Opened& opened, int tuckLoad, std::optional<std::string> idle) {
    if (!opened.wings) return;
    auto model = opened.model;
    // The task gets its own copy of the wings and a share in the model, so both outlive a later
    // load that drops them from the stage.
    auto wings = std::make_shared<const WingRig::Built>(*opened.wings);
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    tasks_.toBackground([model, wings, idle, alive, &tasks, tuckLoad, this] {
        const GLTFModel::Clip* clip = idle ? model->clip(*idle) : nullptr;
        auto fitted = std::make_shared<std::optional<Procedural::WingPose>>(WingRig::fitTuck(*model, *wings, clip));
        tasks.toMain([alive, fitted, tuckLoad, this] {
            // The fit is handed over on the main thread, and only while the stage exists.
            if (alive.lock()) body_.tucked(tuckLoad, *fitted);
        });
    });
}

void NativeStage::fitModel() {
    // A pet height of 140 and a model height of 2 give a scale of 70. A model without height keeps
    // scale 1 instead of dividing by zero.
    const double s = body_.modelHeight() > 0 ? petHeight_ / body_.modelHeight() : 1;
    fit_->setScale({float(s), float(s), float(s)});
    // The position applies after the scale, so the center is scaled too: at scale 70 a center at y
    // 1 needs a shift of -70 to land on the origin.
    fit_->setPosition((body_.fitCenter() * -s).as<float>());
    if (!player_) return;
    for (const char* slot : {"walk", "run"}) {
        const auto action = player_->action(slot);
        if (!action) continue;
        std::optional<double> pace;
        if (const auto& rig = body_.bones())
            if (const auto p = rig->paces.find(slot); p != rig->paces.end()) pace = p->second;
        // The stride depends on the size on the stage, so the hips' height is scaled and fitModel
        // has to run again when petHeight_ changes. The last argument is half the pet's height, 70
        // for a pet of 140.
        action->timeScale = Procedural::strideRate(pace, s * body_.hipsAtLoad(), petHeight_ * 70 / 140);
    }
}

NativeStage::SlotClips NativeStage::slotClips() const {
    SlotClips out;
    if (!slots_ || !model_) return out;
    for (const auto& [slot, names] : slots_->slots) {
        std::vector<double> seconds;
        for (const std::string& name : names) {
            const GLTFModel::Clip* clip = model_->clip(name);
            // A name without a clip counts as 0 seconds, so that seconds and lists keep the same
            // length and order.
            seconds.push_back(clip ? clip->length : 0);
        }
        out.seconds.emplace(slot, std::move(seconds));
        // A slot with an empty list appears in seconds and lists but not in names.
        if (!names.empty()) out.names.emplace(slot, names.front());
        out.lists.emplace(slot, names);
    }
    return out;
}

std::optional<Brain::Zones::File> NativeStage::zones(std::string_view characterFile, const fs::path& root) const {
    return native::readZones(characterFile, root);
}

} // namespace pelorix
