#include "native/NativeStage.h"

#include "character/Lie.h"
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

std::vector<double> columns(const Mat4f& m) {
    std::vector<double> out;
    out.reserve(16);
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            out.push_back(double(m.columns[c][r]));
    return out;
}

NativeScene::Wings sceneWings(const WingRig::Built& built) {
    NativeScene::Wings wings;
    wings.chest = built.chest;
    for (const WingRig::Chain& chain : built.chains)
        wings.chains.push_back({std::vector<Vec3f>(chain.offsets.begin(), chain.offsets.end()),
                                std::vector<Mat4f>(chain.inverseBind.begin(), chain.inverseBind.end())});
    wings.joints = built.joints;
    wings.weights = built.weights;
    return wings;
}

NativeScene::Jaw sceneJaw(const Jaw::Made& made) {
    return {made.carrier, made.hinge, made.index, made.inverseBind, made.joints, made.weights};
}

} // namespace

bool NativeStage::isCharacterId(std::string_view id) { return native::isCharacterId(id); }

void NativeStage::light(draw::Node& scene) { draw::addStageLights(scene); }

// ---- Load ----

void NativeStage::load(const std::string& character, double petHeight, const fs::path& root,
                       std::function<void(Loaded)> done) {
    const int generation = ++loadGeneration_;
    loadError_.clear();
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
        work->result = open(modelFile, idle, jaw);
        tasks.toMain([work, alive, generation, character, petHeight, root, slots = std::move(slots),
                      rig = std::move(rig), characterFile = std::move(characterFile),
                      manifest = std::move(manifest), done = std::move(done), this]() mutable {
            if (!alive.lock()) return;
            if (loadGeneration_ != generation) {
                if (done) done(Loaded::superseded);
                return;
            }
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
            zoneFile_ = zones(characterFile, root);
            readFire(characterFile, manifest, slots);
            readWardrobe(manifest, root);
            loadError_.clear();
            fitModel();
            show(state_, stepped_);
            settling_ = true;
            advance(0);
            if (done) done(Loaded::loaded);
        });
    });
}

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

bool NativeStage::build(Opened opened, const CharacterSlots& slots, const CharacterRig& characterRig) {
    // Worn items hang on the model's nodes: they come off before the model goes.
    if (wear_) wear_->undress();
    if (built_) {
        if (built_->root) built_->root->removeFromParent();
        built_.reset();
    }
    model_.reset();
    player_.reset();
    rig_.reset();

    const GLTFModel& model = *opened.model;
    auto player = ClipPlayer::make(model, slots.slots, slots.order);
    if (!player) return false;
    const auto boneOf = [&](const char* role) -> std::optional<std::size_t> {
        const auto name = characterRig.bones.find(role);
        return model.node(name == characterRig.bones.end() ? std::string_view() : std::string_view(name->second));
    };
    const auto hips = boneOf("hips"), chest = boneOf("chest"), neck = boneOf("neck"), head = boneOf("head");
    if (!hips || !chest || !neck || !head) return false;

    const std::optional<NativeScene::Wings> wings =
        opened.wings ? std::optional(sceneWings(*opened.wings)) : std::nullopt;
    const std::optional<NativeScene::Jaw> jawJoint = opened.jaw ? std::optional(sceneJaw(*opened.jaw)) : std::nullopt;
    NativeScene scene(model, wings ? &*wings : nullptr, jawJoint ? &*jawJoint : nullptr, gl::PngCodec::decode);
    fit_->addChild(std::move(scene.ownedRoot));

    wingChains_ = opened.wings ? opened.wings->chains : std::vector<WingRig::Chain>{};
    wings_ = Wings(0);
    tuck_.reset();
    ++tuckLoad_;
    if (opened.wings) {
        std::optional<std::string> idleName = slots.clip("idle");
        if (!idleName) idleName = slots.clip("happy");
        startTuck(opened, tuckLoad_, idleName);
    }

    lids_ = slots.eyes ? NativeLids::make(*slots.eyes, model, scene.nodes) : std::nullopt;
    skinSamples_ = SkinSamples::make(model);
    sinkBase_.reset();
    markedPoints_.reset();
    lastApplied_.reset();
    drawnDescription_.reset();
    lidNow_ = 0;
    lidWant_ = 0;

    jaw_ = slots.jaw;
    jawLower_ = jaw_ && !jaw_->hinge ? model.node(jaw_->bone) : std::nullopt;
    jawUpper_ = jaw_ && jaw_->upper ? model.node(jaw_->upper->bone) : std::nullopt;
    mouthOpen_ = 0;

    outfitNodes_.clear();
    for (std::size_t i = 0; i < model.nodes().size(); ++i) {
        if (!Procedural::outfitItem(model.nodes()[i].name)) continue;
        std::vector<draw::Node*> shown{scene.nodes[i]};
        if (const auto held = scene.holders.find(i); held != scene.holders.end())
            shown.insert(shown.end(), held->second.begin(), held->second.end());
        outfitNodes_.emplace_back(model.nodes()[i].name, std::move(shown));
    }
    outfitsWorn_.reset();

    if (wear_) {
        wear_->undress();
        std::weak_ptr<const bool> alive = alive_;
        wear_->changed = [this, alive] {
            if (!alive.lock()) return;
            dressWear();
            drawSoon();
        };
    }
    wornAsked_.clear();
    points_ = characterRig.bones;

    built_ = std::move(scene);
    model_ = opened.model;

    const std::vector<Mat4f> rest = model.world(model.local(nullptr, 0));
    std::set<std::size_t> joints;
    for (const GLTFModel::Skin& skin : model.skins())
        joints.insert(skin.joints.begin(), skin.joints.end());

    const GLTFModel::Clip* idleClip = player->idle() ? &player->idle()->clip : nullptr;
    bellyBones_.clear();
    if (!characterRig.quad) {
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const Brain::Lie::Bone& row : Brain::Lie::belly)
            if (const auto index = model.node("mixamorig" + std::string(row.bone)))
                found.emplace_back(std::string(row.bone), *index);
        if (found.size() == Brain::Lie::belly.size()) {
            const std::vector<Mat4f> idleWorld = model.world(model.local(idleClip, 0));
            for (const auto& [name, index] : found)
                bellyBones_.push_back({name, index, Procedural::turnAxes(columns(idleWorld[index])).pitch});
        }
    }

    Rig rig;
    rig.hips = *hips;
    rig.chest = *chest;
    rig.neck = *neck;
    rig.head = *head;
    rig.axes = {Procedural::turnAxes(columns(rest[*chest])), Procedural::turnAxes(columns(rest[*neck])),
                Procedural::turnAxes(columns(rest[*head]))};
    if (characterRig.quad)
        for (std::size_t child : model.nodes()[*chest].children)
            if (joints.count(child)) rig.pinned.push_back(child);
    rig.paces = characterRig.pace;
    rig_ = std::move(rig);

    modelHeight_ = double(opened.high.y) - double(opened.low.y);
    fitCenter_ = {(double(opened.low.x) + double(opened.high.x)) / 2, double(opened.low.y),
                  (double(opened.low.z) + double(opened.high.z)) / 2};

    std::weak_ptr<const bool> alive = alive_;
    player->turnBack = [this, alive](const ClipMixer::ActionRef& action) {
        return alive.lock() && action ? turnBackFade(*action) : 0.3;
    };
    player_ = std::move(player);

    look_ = Procedural::Look{};
    stageClock_ = 0;
    sleeping_ = 0;
    lastFrame_.reset();
    settling_ = true;

    const std::vector<Vec3f> at = model.positions(idleClip, 0);
    hipsAtLoad_ = *hips < at.size() ? double(at[*hips].y) - double(opened.low.y) : 0;

    climbLoops_.clear();
    if (const auto climb = slots.slots.find("climb"); climb != slots.slots.end())
        for (const std::string& name : climb->second)
            if (const GLTFModel::Clip* clip = model.clip(name))
                if (const auto loop = ClimbLoop::measure(model, *clip, *hips, modelHeight_))
                    climbLoops_.emplace(name, *loop);
    return true;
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
            if (!alive.lock() || tuckLoad_ != tuckLoad) return;
            tuck_ = *fitted;
            wings_.tuck = *fitted;
        });
    });
}

void NativeStage::fitModel() {
    const double s = modelHeight_ > 0 ? petHeight_ / modelHeight_ : 1;
    fit_->setScale({float(s), float(s), float(s)});
    fit_->setPosition((fitCenter_ * -s).as<float>());
    if (!player_) return;
    for (const char* slot : {"walk", "run"}) {
        const auto action = player_->action(slot);
        if (!action) continue;
        std::optional<double> pace;
        if (rig_)
            if (const auto p = rig_->paces.find(slot); p != rig_->paces.end()) pace = p->second;
        action->timeScale = Procedural::strideRate(pace, s * hipsAtLoad_, petHeight_ * 70 / 140);
    }
}

NativeStage::SlotClips NativeStage::slotClips() const {
    SlotClips out;
    if (!slots_ || !model_) return out;
    for (const auto& [slot, names] : slots_->slots) {
        std::vector<double> seconds;
        for (const std::string& name : names) {
            const GLTFModel::Clip* clip = model_->clip(name);
            seconds.push_back(clip ? clip->length : 0);
        }
        out.seconds.emplace(slot, std::move(seconds));
        if (!names.empty()) out.names.emplace(slot, names.front());
        out.lists.emplace(slot, names);
    }
    return out;
}

std::optional<Brain::Zones::File> NativeStage::zones(std::string_view characterFile, const fs::path& root) const {
    return native::readZones(characterFile, root);
}

} // namespace pelorix
