#include "native/NativeStage.h"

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
    const int generation = character_.begin();
    const auto fail = [&](std::string why) {
        character_.fail(std::move(why));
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
    std::optional<std::string> idle = slots->clip("idle");
    if (!idle) idle = slots->clip("happy");

    struct Work {
        std::variant<Opened, std::string> result;
    };
    auto work = std::make_shared<Work>();
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    const std::optional<Jaw> jaw = slots->jaw;
    tasks_.toBackground([work, modelFile, idle, jaw, alive, &tasks, generation, character, petHeight, root,
                         slots = *slots, rig = *rig, characterFile = *characterFile, manifest = *manifest,
                         done = std::move(done), this]() mutable {
        work->result = native::StageCharacter::open(modelFile, idle, jaw);
        tasks.toMain([work, alive, generation, character, petHeight, root, slots = std::move(slots),
                      rig = std::move(rig), characterFile = std::move(characterFile),
                      manifest = std::move(manifest), done = std::move(done), this]() mutable {
            if (!alive.lock()) return;
            if (!character_.latest(generation)) {
                if (done) done(Loaded::superseded);
                return;
            }
            if (const auto* failure = std::get_if<std::string>(&work->result)) {
                character_.fail("model: " + *failure);
                if (done) done(Loaded::failed);
                return;
            }
            if (!build(std::move(std::get<Opened>(work->result)), slots, rig)) {
                character_.fail("no idle clip or a bone of the rig missing");
                if (done) done(Loaded::failed);
                return;
            }
            character_.settle(character, slots, root, native::readZones(characterFile, root));
            character_.setHeight(petHeight);
            readFire(characterFile, manifest, slots);
            outfits_.read(manifest, root);
            fitModel();
            show(state_, stepped_);
            motion_.settling = true;
            advance(0);
            if (done) done(Loaded::loaded);
        });
    });
}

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
    NativeScene scene(model, wings ? &*wings : nullptr, jawJoint ? &*jawJoint : nullptr, gl::PngCodec::decode);
    nodes_.fit().addChild(std::move(scene.ownedRoot));

    const int tuckLoad = body_.load(opened, characterRig, *trunk, slots, *player);
    if (opened.wings) {
        std::optional<std::string> idleName = slots.clip("idle");
        if (!idleName) idleName = slots.clip("happy");
        startTuck(opened, tuckLoad, idleName);
    }
    face_.load(slots, model, scene);
    hold_.loaded(model);
    motion_.sinkBase.reset();
    outfits_.collect(model, scene);
    outfits_.rehang();

    std::weak_ptr<const bool> alive = alive_;
    player->turnBack = [this, alive](const ClipMixer::ActionRef& action) {
        return alive.lock() && action ? turnBackFade(*action) : 0.3;
    };
    character_.hold(std::move(scene), opened.model, std::move(player));
    restartMotion();
    return true;
}

void NativeStage::dropBuilt() {
    // Worn items hang on the model's nodes: they come off before the model goes.
    outfits_.undress();
    character_.drop();
    body_.drop();
}

void NativeStage::restartMotion() {
    motion_.restart();
    lastFrame_.reset();
}

void NativeStage::startTuck(const Opened& opened, int tuckLoad, std::optional<std::string> idle) {
    if (!opened.wings) return;
    auto model = opened.model;
    auto wings = std::make_shared<const WingRig::Built>(*opened.wings);
    std::weak_ptr<const bool> alive = alive_;
    native::StageTasks& tasks = tasks_;
    tasks_.toBackground([model, wings, idle, alive, &tasks, tuckLoad, this] {
        const GLTFModel::Clip* clip = idle ? model->clip(*idle) : nullptr;
        auto fitted = std::make_shared<std::optional<Procedural::WingPose>>(WingRig::fitTuck(*model, *wings, clip));
        tasks.toMain([alive, fitted, tuckLoad, this] {
            if (alive.lock()) body_.tucked(tuckLoad, *fitted);
        });
    });
}

void NativeStage::fitModel() {
    const double petHeight = character_.height();
    const double s = body_.modelHeight() > 0 ? petHeight / body_.modelHeight() : 1;
    nodes_.fit().setScale({float(s), float(s), float(s)});
    nodes_.fit().setPosition((body_.fitCenter() * -s).as<float>());
    ClipPlayer* player = character_.player();
    if (!player) return;
    for (const char* slot : {"walk", "run"}) {
        const auto action = player->action(slot);
        if (!action) continue;
        std::optional<double> pace;
        if (const auto& rig = body_.bones())
            if (const auto p = rig->paces.find(slot); p != rig->paces.end()) pace = p->second;
        action->timeScale = Procedural::strideRate(pace, s * body_.hipsAtLoad(), petHeight * 70 / 140);
    }
}

} // namespace pelorix
