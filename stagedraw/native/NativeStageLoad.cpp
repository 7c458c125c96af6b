/*
 * Loads a character in three stages: the data files are read and checked in the call itself, the
 * model is opened on a background task, and the scene is built back on the main thread. A
 * generation number tells a load that a newer one has replaced it, and a weak pointer tells a late
 * task that the stage is gone. The tucked wing pose is fitted in a further background task and
 * arrives after the body is already in use.
 */
#include "native/NativeStageParts.h"

#include "gl/PngCodec.h"
#include "native/StageFolderFiles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace pelorix {

namespace {

namespace fs = std::filesystem;

} // namespace

// ---- Load ----

void NativeStage::load(const std::string& character, double petHeight, const fs::path& root,
                       std::function<void(Loaded)> done) {
    // Taken before the checks, so a load that fails early still counts as newer than one under
    // way.
    const int generation = parts_->character.begin();
    // Holds done by reference and is meant for the checks below; once done has been moved into the
    // background task, this must not be called.
    const auto fail = [&](std::string why) {
        parts_->character.fail(std::move(why));
        if (done) done(Loaded::failed);
    };
    // The id becomes a file name: nothing but the id's own letters may reach the path.
    if (!native::isCharacterId(character)) return fail("not a character id");
    const auto characterFile = native::readFile(root / "data" / "characters" / (character + ".json"),
                                                native::largestDataFile);
    const auto slots = characterFile ? CharacterSlots::read(*characterFile) : std::nullopt;
    if (!slots) return fail("no character file");
    const auto manifest = native::readFile(root / "assets" / "manifest.json", native::largestDataFile);
    const auto rig = manifest ? CharacterRig::read(*manifest, character, *slots) : std::nullopt;
    if (!rig) return fail("no manifest entry");

    const fs::path modelFile = root / fs::path(slots->model);
    // A character without an idle clip stands in its happy one. The same fallback is used for the
    // wing tuck in build(), and the two must agree.
    std::optional<std::string> idle = slots->clip("idle");
    if (!idle) idle = slots->clip("happy");

    struct Work {
        std::variant<Opened, std::string> result;
    };
    // Shared by both tasks but not used by them at once: the background task fills it before it
    // posts the main one, which then reads it.
    auto work = std::make_shared<Work>();
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    const std::optional<Jaw> jaw = slots->jaw;
    // The background part works on its captured copies and the tasks reference and does not touch
    // the stage through this, which may be gone by then.
    tasks_.toBackground([work, modelFile, idle, jaw, alive, &tasks, generation, character, petHeight, root,
                         slots = *slots, rig = *rig, characterFile = *characterFile, manifest = *manifest,
                         done = std::move(done), this]() mutable {
        work->result = native::StageCharacter::open(modelFile, idle, jaw);
        tasks.toMain([work, alive, generation, character, petHeight, root, slots = std::move(slots),
                      rig = std::move(rig), characterFile = std::move(characterFile),
                      manifest = std::move(manifest), done = std::move(done), this]() mutable {
            // With the stage gone, done is not called at all.
            if (!alive.lock()) return;
            // Tested before the failure below, so that an outdated load cannot mark the newer one
            // as failed.
            if (!parts_->character.latest(generation)) {
                if (done) done(Loaded::superseded);
                return;
            }
            if (const auto* failure = std::get_if<std::string>(&work->result)) {
                parts_->character.fail("model: " + *failure);
                if (done) done(Loaded::failed);
                return;
            }
            if (!build(std::move(std::get<Opened>(work->result)), slots, rig)) {
                parts_->character.fail("no idle clip or a bone of the rig missing");
                if (done) done(Loaded::failed);
                return;
            }
            parts_->character.settle(character, slots, root, native::readZones(characterFile, root));
            parts_->character.setHeight(petHeight);
            readFire(characterFile, manifest, slots);
            parts_->outfits.read(manifest, root);
            // Needs both the model height measured in build() and the pet height set just above.
            fitModel();
            // The new player knows nothing of the pet's state, so the remembered one is applied
            // again.
            show(state_, stepped_);
            // The zero step poses the new body before done hears of it, and settling lets eased
            // values jump to their targets, which no time passing would otherwise prevent.
            parts_->motion.settling = true;
            advance(0);
            if (done) done(Loaded::loaded);
        });
    });
}

bool NativeStage::build(Opened opened, const CharacterSlots& slots, const CharacterRig& characterRig) {
    // The old body goes before anything is checked, so a return of false leaves the stage with no
    // character built.
    dropBuilt();
    const GLTFModel& model = *opened.model;
    auto player = ClipPlayer::make(model, slots.slots, slots.order);
    if (!player) return false;
    const auto trunk = native::BodyRig::trunkOf(model, characterRig);
    if (!trunk) return false;

    const std::optional<NativeScene::Wings> wings =
        opened.wings ? std::optional(sceneWings(*opened.wings)) : std::nullopt;
    const std::optional<NativeScene::Jaw> jawJoint = opened.jaw ? std::optional(sceneJaw(*opened.jaw)) : std::nullopt;
    NativeScene scene(model, wings ? &*wings : nullptr, jawJoint ? &*jawJoint : nullptr, gl::PngCodec::decode);
    // The node tree belongs to the fit node from here on, while scene is still used for its list
    // of nodes.
    parts_->nodes.fit().addChild(std::move(scene.ownedRoot));

    const int tuckLoad = parts_->body.load(opened, characterRig, *trunk, slots, *player);
    if (opened.wings) {
        std::optional<std::string> idleName = slots.clip("idle");
        if (!idleName) idleName = slots.clip("happy");
        startTuck(opened, tuckLoad, idleName);
    }
    parts_->face.load(slots, model, scene);
    parts_->hold.loaded(model);
    parts_->motion.sinkBase.reset();
    parts_->outfits.collect(model, scene);
    parts_->outfits.rehang();

    std::weak_ptr<const bool> alive = alive_;
    // The player keeps this callback, so it looks whether the stage is still alive before using
    // it, and answers 0.3 if not or if there is no action.
    player->turnBack = [this, alive](const ClipMixer::ActionRef& action) {
        return alive.lock() && action ? turnBackFade(*action) : 0.3;
    };
    parts_->character.hold(std::move(scene), opened.model, std::move(player));
    restartMotion();
    return true;
}

void NativeStage::dropBuilt() {
    // Worn items hang on the model's nodes: they come off before the model goes.
    parts_->outfits.undress();
    parts_->character.drop();
    parts_->body.drop();
}

void NativeStage::restartMotion() {
    parts_->motion.restart();
    // With no last frame, pick() draws its target at the current time.
    lastFrame_.reset();
}

void NativeStage::startTuck(const Opened& opened, int tuckLoad, std::optional<std::string> idle) {
    if (!opened.wings) return;
    auto model = opened.model;
    // The task gets its own copy of the wings and a share in the model, since opened is gone by
    // the time it runs and a newer load may drop the body meanwhile.
    auto wings = std::make_shared<const WingRig::Built>(*opened.wings);
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    tasks_.toBackground([model, wings, idle, alive, &tasks, tuckLoad, this] {
        const GLTFModel::Clip* clip = idle ? model->clip(*idle) : nullptr;
        auto fitted = std::make_shared<std::optional<Procedural::WingPose>>(WingRig::fitTuck(*model, *wings, clip));
        tasks.toMain([alive, fitted, tuckLoad, this] {
            // The load number goes back with the result, so the body can tell which load the pose
            // was fitted for.
            if (alive.lock()) parts_->body.tucked(tuckLoad, *fitted);
        });
    });
}

void NativeStage::fitModel() {
    const double petHeight = parts_->character.height();
    // A pet height of 140 and a model height of 2 give a scale of 70; a model without a measured
    // height stays at 1.
    const double s = parts_->body.modelHeight() > 0 ? petHeight / parts_->body.modelHeight() : 1;
    parts_->nodes.fit().setScale({float(s), float(s), float(s)});
    // The centre is scaled as well, because the node scales before it moves: a centre c lands on s
    // * c - s * c, the origin.
    parts_->nodes.fit().setPosition((parts_->body.fitCenter() * -s).as<float>());
    ClipPlayer* player = parts_->character.player();
    if (!player) return;
    for (const char* slot : {"walk", "run"}) {
        const auto action = player->action(slot);
        if (!action) continue;
        std::optional<double> pace;
        if (const auto& rig = parts_->body.bones())
            if (const auto p = rig->paces.find(slot); p != rig->paces.end()) pace = p->second;
        // A slot without a pace in the rig passes on an empty one. The last argument is half the
        // pet's height, so 140 gives 70.
        action->timeScale = Procedural::strideRate(pace, s * parts_->body.hipsAtLoad(), petHeight * 70 / 140);
    }
}

} // namespace pelorix
