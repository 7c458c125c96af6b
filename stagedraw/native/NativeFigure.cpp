/*
 * Turns a character's files into a posed node tree and moves that tree frame by frame. load()
 * reads the small files where it is called, open() parses the model in the background, and make()
 * builds the clip player and the nodes back on the main thread. After that, take() stores the
 * latest description and look() recolours the materials from colours saved in make(). update()
 * brings these together: it samples the clips, adds the trunk and jaw turns to the sampled pose,
 * and only then writes the nodes.
 */
#include "native/NativeFigure.h"

#include "draw/ColorSpace.h"
#include "gl/PngCodec.h"
#include "native/PoseJoints.h"
#include "native/propkinds/PropParts.h"
#include "native/StageFolderFiles.h"
#include "platform/Numeric.h"
#include "rig/Eyelids.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace pelorix {

namespace {

namespace fs = std::filesystem;

using propkinds::walk;

} // namespace

// The character and manifest files are read during the call itself; only the model goes to the
// background. `done` is moved from one task to the next, so exactly one path may answer: each
// refusal returns at once, before the background task takes it over.
void NativeFigure::load(const std::string& character, double height, const fs::path& root, native::StageTasks& tasks,
                        std::function<void(std::unique_ptr<NativeFigure>)> done) {
    // Even a refusal answers later, on the main thread, as a finished load does: the caller is never
    // called back from inside its own call.
    const auto fail = [&done, &tasks] {
        tasks.toMain([done = std::move(done)] {
            if (done) done(nullptr);
        });
    };
    if (!native::isCharacterId(character)) return fail();
    const auto characterFile =
        native::readFile(root / "data" / "characters" / (character + ".json"), native::largestDataFile);
    const auto slots = characterFile ? CharacterSlots::read(*characterFile) : std::nullopt;
    if (!slots) return fail();
    const auto manifest = native::readFile(root / "assets" / "manifest.json", native::largestDataFile);
    const auto rig = manifest ? CharacterRig::read(*manifest, character, *slots) : std::nullopt;
    if (!rig) return fail();
    // This clip is handed to open() for measuring the model. A character with neither slot is
    // still loaded, with no clip given.
    std::optional<std::string> clip = slots->clip("idle");
    if (!clip) clip = slots->clip("happy");
    const fs::path file = root / fs::path(slots->model);
    auto opened = std::make_shared<std::optional<Opened>>();
    // Touches on the figure find its zones; a figure without them is still drawn.
    auto zones = native::readZones(*characterFile, root);
    // Everything is captured by value, because this call has returned by the time the task runs.
    // `opened` is the shared slot that carries the result: the background task fills it, and the
    // main task is queued only afterwards, so the two never touch it at the same time.
    tasks.toBackground([opened, file, clip, jaw = slots->jaw, &tasks, character, height, slots = *slots, rig = *rig,
                        zones = std::move(zones), done = std::move(done)]() mutable {
        *opened = open(file, clip, jaw);
        tasks.toMain([opened, character = std::move(character), height, slots = std::move(slots), rig = std::move(rig),
                      zones = std::move(zones), done = std::move(done)]() mutable {
            // An empty slot means the model could not be opened; it ends in the same null answer
            // as a failure inside make().
            auto figure = *opened ? make(std::move(character), height, std::move(**opened), slots, rig) : nullptr;
            if (figure) figure->zones = std::move(zones);
            if (done) done(std::move(figure));
        });
    });
}

std::optional<NativeFigure::Opened> NativeFigure::open(const fs::path& file, const std::optional<std::string>& boundsClip,
                                                       const std::optional<Jaw>& jaw) {
    const auto bytes = native::readFile(file, native::largestModelFile);
    if (!bytes) return std::nullopt;
    auto read = GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!read) return std::nullopt;
    return rigModel(std::make_shared<const GLTFModel>(std::move(*read)), boundsClip, jaw);
}

// Any early return discards the half-built figure, so callers see a complete one or null. `model`
// refers into `opened.model`, which must therefore stay in place until the end, where the figure
// takes it over.
std::unique_ptr<NativeFigure> NativeFigure::make(std::string character, double height, Opened opened,
                                                 const CharacterSlots& slots, const CharacterRig& rig) {
    if (!opened.model) return nullptr;
    const GLTFModel& model = *opened.model;
    std::unique_ptr<NativeFigure> f(new NativeFigure());
    f->character_ = std::move(character);
    f->height_ = height;
    f->player_ = ClipPlayer::make(model, slots.slots, slots.order);
    if (!f->player_) return nullptr;
    const auto boneOf = [&](const char* role) {
        const auto name = rig.bones.find(role);
        return model.node(name == rig.bones.end() ? std::string_view() : std::string_view(name->second));
    };
    // All four bones are required: the hips give the standing height and `hipsNode`, and the other
    // three carry the look, breathing and lean that update() adds.
    const auto hips = boneOf("hips"), chest = boneOf("chest"), neck = boneOf("neck"), head = boneOf("head");
    if (!hips || !chest || !neck || !head) return nullptr;

    const std::optional<NativeScene::Wings> wings =
        opened.wings ? std::optional(sceneWings(*opened.wings)) : std::nullopt;
    const std::optional<NativeScene::Jaw> jaw = opened.jaw ? std::optional(sceneJaw(*opened.jaw)) : std::nullopt;
    f->scene_.emplace(model, wings ? &*wings : nullptr, jaw ? &*jaw : nullptr, gl::PngCodec::decode);
    NativeScene& scene = *f->scene_;
    if (*hips >= scene.nodes.size()) return nullptr;

    f->jaw_ = slots.jaw;
    // A jaw without a hinge is a bone of the model, turned through the pose. One with a hinge
    // leaves this empty and moves through the scene's separate jaw node instead.
    f->jawLower_ = slots.jaw && !slots.jaw->hinge ? model.node(slots.jaw->bone) : std::nullopt;
    f->jawUpper_ = slots.jaw && slots.jaw->upper ? model.node(slots.jaw->upper->bone) : std::nullopt;
    f->hipsNode = scene.nodes[*hips];
    f->lids_ = slots.eyes ? NativeLids::make(*slots.eyes, model, scene.nodes) : std::nullopt;
    f->outfits_ = native::OutfitParts(model, scene);
    f->wingChains_ = opened.wings ? opened.wings->chains : std::vector<WingRig::Chain>{};

    // The turning axes are measured with no clip applied, so they do not depend on the frame some
    // clip starts with.
    const std::vector<Mat4f> rest = model.world(model.local(nullptr, 0));
    f->chest_ = *chest;
    f->neck_ = *neck;
    f->head_ = *head;
    f->axes_ = {Procedural::turnAxes(native::columnsOf(rest[*chest])), Procedural::turnAxes(native::columnsOf(rest[*neck])),
                Procedural::turnAxes(native::columnsOf(rest[*head]))};
    f->paces_ = rig.pace;

    // The scale that makes the measured model `height` tall: bounds from 0 to 2 and a height of
    // 140 give 140 / 2 = 70. A flat or unmeasurable model keeps its own size, which also avoids
    // dividing by zero.
    const double span = double(opened.high.y) - double(opened.low.y);
    const double unit = span > 0 && std::isfinite(span) && height > 0 ? height / span : 1;
    f->ownedRoot = std::make_unique<draw::Node>("figure." + f->character_);
    f->root = f->ownedRoot.get();
    auto turn = std::make_unique<draw::Node>("turn");
    auto fit = std::make_unique<draw::Node>("fit");
    fit->setScale({float(unit), float(unit), float(unit)});
    // Centres the model on x and z and puts its lowest point at y 0. With a scale of 70 and x
    // bounds of -1 and 3, the offset is -70 * 2 / 2 = -70, which cancels the scaled middle of 70.
    fit->setPosition({float(-unit * (double(opened.low.x) + double(opened.high.x)) / 2), float(-unit * double(opened.low.y)),
                      float(-unit * (double(opened.low.z) + double(opened.high.z)) / 2)});
    const GLTFModel::Clip* idle = f->player_->idle() ? &f->player_->idle()->clip : nullptr;
    // The hip height is taken from the idle clip's first moment, above the lowest point and in
    // scaled units; setWalkSpeed() needs it for the stride.
    const std::vector<Vec3f> at = model.positions(idle, 0);
    f->hipHeight_ = *hips < at.size() ? (double(at[*hips].y) - double(opened.low.y)) * unit : 0;
    // The nesting is root, turn, fit, model. Placement, facing and scale each have their own node,
    // so writing one never overwrites another. Moving the ownership leaves the nodes where they
    // are in memory, so the pointers kept earlier stay good.
    fit->addChild(std::move(scene.ownedRoot));
    f->fit = fit.get();
    turn->addChild(std::move(fit));
    f->turn = f->root->addChild(std::move(turn));
    f->turn->setOrientation(Quatf::axisAngle({0, 1, 0}, float(f->turnAngle_)));

    // Saves each material's own colours for look() to start from. A material shared by two nodes
    // is saved twice, with equal values, since nothing is recoloured during the walk.
    walk(*scene.root, [&f](draw::Node& node) {
        if (node.geometry && node.geometry->material) {
            const auto& m = node.geometry->material;
            f->looks_.push_back({m, m->emission, m->emissionImage != nullptr, m->multiply});
        }
    });
    f->model_ = std::move(opened.model);
    // Has to follow the player, the paces and the hip height, which it reads. The starting speed
    // grows with the size: a height of 140 gives 70, a height of 100 gives 50.
    f->setWalkSpeed(height * 70 / 140);
    return f;
}

// Nodes are written in update(), so the matrix is that of the last update, placed by whatever the
// root's parents are now.
std::optional<std::vector<double>> NativeFigure::boneWorld(std::string_view bone) const {
    if (!model_ || !scene_) return std::nullopt;
    const auto index = model_->node(bone);
    if (!index || *index >= scene_->nodes.size()) return std::nullopt;
    return native::columnsOf(scene_->nodes[*index]->worldTransform());
}

// The whole description is kept, because update() reads the poses and the jaw from it later. Until
// the first call `told_` is empty, and update() leaves the lids alone, keeps the jaw closed and
// rests the wings.
void NativeFigure::take(const FrameDescription::Partner& partner) {
    told_ = partner;
    ClipPlayer& p = *player_;
    switch (partner.rest.which()) {
    case FrameDescription::Rest::Case::slot:
        p.rest(partner.rest.name());
        p.sleep(false, 0.3);
        break;
    case FrameDescription::Rest::Case::den:
        p.sleepIn(std::string_view(partner.rest.name()));
        p.sleep(true, 0.3);
        break;
    case FrameDescription::Rest::Case::idle:
        p.rest("idle");
        p.sleep(false, 0.3);
        break;
    case FrameDescription::Rest::Case::nap:
        p.sleepIn(std::nullopt);
        p.sleep(true, 0.3);
        break;
    }
    // Without a look target the earlier aim stays in force; it is not reset to straight ahead.
    if (partner.look) look_.aim(partner.look->yaw, partner.look->pitch);
    outfits_.show(partner.outfits);
}

void NativeFigure::look(double fade, std::uint32_t charColour, double burn, std::uint32_t glow, double glowShare) {
    // NaN would pass through the clamp, so it is made 0 here and the figure disappears.
    alpha_ = std::isnan(fade) ? 0 : std::clamp(fade, 0.0, 1.0);
    burn = std::isfinite(burn) ? std::clamp(burn, 0.0, 1.0) : 0;
    glowShare = std::isfinite(glowShare) ? std::clamp(glowShare, 0.0, 1.0) : 0;
    const Vec3f charred = draw::linearFromRGB(charColour), glowing = draw::linearFromRGB(glow);
    // The tint runs from white, which changes nothing, to the charred colour: a black char at a
    // burn of 0.5 multiplies each channel by 0.5.
    const Vec3f tint = Vec3f{1, 1, 1} + (charred - Vec3f{1, 1, 1}) * float(burn);
    for (Kept& kept : looks_) {
        draw::Material& m = *kept.material;
        m.transparency = float(alpha_);
        m.blend = draw::Material::Blend::alpha;
        m.writesDepth = true;
        // Computed from the saved colours, not the current ones, so repeated calls do not darken
        // the figure further and a burn of 0 restores it.
        m.multiply = {kept.multiply.x * tint.x, kept.multiply.y * tint.y, kept.multiply.z * tint.z};
        // A glowing picture keeps its picture; a colour moves toward the glow.
        if (!kept.emissionImage) m.emission = kept.emission + (glowing - kept.emission) * float(glowShare);
    }
}

// Slots the character has no clip for are skipped. With no pace in the manifest, the rate has only
// the hip height and the speed to go by.
void NativeFigure::setWalkSpeed(double speed) {
    for (const char* slot : {"walk", "run"}) {
        const ClipMixer::ActionRef action = player_->action(slot);
        if (!action) continue;
        const auto pace = paces_.find(slot);
        action->timeScale = Procedural::strideRate(
            pace == paces_.end() ? std::nullopt : std::optional(pace->second), hipHeight_, speed);
    }
}

// A negative or non-finite step counts as 0, so time never runs backwards. The first update
// settles everything at once instead of easing in from the built state.
void NativeFigure::update(double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ClipPlayer& p = *player_;
    const bool snap = settling_;
    settling_ = false;
    if (snap) p.settle();
    clock_ += dt;
    ClipMixer::Pose pose = p.update(dt);
    const std::size_t count = pose.rotation.size();
    // The pose arrays may be shorter than the node list, so each index is tested against all three
    // before use.
    const auto has = [&](std::size_t i) { return i < count && i < pose.translation.size() && i < pose.scale.size(); };

    const double asleep = p.asleep() ? 1 : 0;
    constexpr double pi = std::numbers::pi;
    const double awake = 0.035 * std::sin(2 * pi * clock_ / 3.6), deep = 0.05 * std::sin(2 * pi * clock_ / 5.5);
    // `asleep` is 0 or 1 and picks one of the two waves. Awake, a breath takes 3.6 of the clock
    // and peaks at 0.035 when the clock reads 0.9; asleep it is slower and deeper.
    const double breathing = awake + (deep - awake) * asleep;
    double yaw = 0, pitch = 0;
    if (told_) {
        if (snap) look_.settle();
        std::tie(yaw, pitch) = look_.step(dt);
    }
    if (has(chest_) && has(neck_) && has(head_)) {
        Procedural::LayerInput input;
        input.yaw = yaw;
        input.pitch = pitch;
        input.breathing = breathing;
        input.lean = p.walking() ? 0.12 : 0;
        if (told_) {
            input.chestPitch = finiteOr(told_->poses.chestPitch, 0);
            input.headPitch = finiteOr(told_->poses.headPitch, 0);
            input.headRoll = finiteOr(told_->poses.headRoll, 0);
            input.dozed = finiteOr(told_->poses.doze, 0);
        }
        // The layers start from the clip's own rotations, so look, breath and lean are added to
        // the animation and do not replace it.
        const auto turned = Procedural::layers(
            axes_, {Quatd::of(pose.rotation[chest_]), Quatd::of(pose.rotation[neck_]), Quatd::of(pose.rotation[head_])},
            input);
        pose.rotation[chest_] = turned.chest.vec();
        pose.rotation[neck_] = turned.neck.vec();
        pose.rotation[head_] = turned.head.vec();
    }
    if (jaw_) {
        const double amount = told_ ? std::clamp(finiteOr(told_->jaw, 0), 0.0, 1.0) : 0;
        // A fraction of the full opening angle: a told jaw of 0.5 with an `open` of 0.6 turns by
        // 0.3. With nothing told the amount is 0, which closes it.
        const Quatd opened = Procedural::axisAngle(jaw_->axis, amount * jaw_->open);
        if (jawLower_ && has(*jawLower_)) pose.rotation[*jawLower_] = (Quatd::of(pose.rotation[*jawLower_]) * opened).vec();
        if (jawUpper_ && has(*jawUpper_))
            if (const auto u = jaw_->upperTurn(amount)) pose.rotation[*jawUpper_] = (Quatd::of(pose.rotation[*jawUpper_]) * *u).vec();
        if (scene_->jawNode) scene_->jawNode->setOrientation(opened.as<float>());
    }
    const auto& nodes = model_->nodes();
    for (std::size_t i = 0; i < scene_->nodes.size() && i < nodes.size(); ++i) {
        // A glTF node given as a matrix cannot be animated, so it keeps the transform it was built
        // with.
        if (nodes[i].matrix || !has(i)) continue;
        draw::Node* node = scene_->nodes[i];
        node->setPosition(pose.translation[i].as<float>());
        node->setOrientation(Quatd::of(pose.rotation[i]).as<float>());
        node->setScale(pose.scale[i].as<float>());
    }
    if (lids_ && told_) {
        const double target = p.asleep() ? 1 : 0;
        // Once the lids have reached their target, no more work is done until the figure falls
        // asleep or wakes.
        if (lidNow_ != target) {
            lidNow_ = Eyelids::step(lidNow_, target, dt, snap);
            lids_->set(lidNow_);
        }
    }
    if (!wingChains_.empty()) {
        std::string mode = "rest";
        // Wings stay at rest while the figure is awake in its home clip. In another clip or
        // asleep, the slot being played picks the mode, and a slot not in the table falls back to
        // rest.
        if (told_ && !(p.current() == p.home() && !p.asleep())) {
            const auto& bySlot = Procedural::wingBySlot();
            if (const auto m = bySlot.find(p.playing()); m != bySlot.end()) mode = m->second;
        }
        wings_.set(mode);
        const auto turns = wings_.update(dt, snap);
        for (std::size_t j = 0; j < scene_->wingNodes.size(); ++j) {
            // The wing nodes come three to a chain: node 4 is chain 1, joint 1. Chains share the
            // same joint angles but turn about their own axes.
            const std::size_t chain = j / 3, joint = j % 3;
            if (chain >= wingChains_.size()) break;
            const WingRig::Chain& c = wingChains_[chain];
            scene_->wingNodes[j]->setOrientation(
                Wings::turn(c.yaw, turns[joint].yaw, c.lift, turns[joint].lift).as<float>());
        }
    }
    const double target = facing * (p.walking() ? 1.25 : 0.5);
    // Eases by the time passed, so the result does not depend on the frame rate. Starting to walk
    // with facing -1 moves the target from -0.5 to -1.25; after a step of 0.1 about 45% of the gap
    // is left, giving about -0.91.
    turnAngle_ = snap ? target : target + (turnAngle_ - target) * std::exp(-8 * dt);
    if (!std::isfinite(turnAngle_)) turnAngle_ = 0;
    turn->setOrientation(Quatf::axisAngle({0, 1, 0}, float(turnAngle_)));
}

} // namespace pelorix
