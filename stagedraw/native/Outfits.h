#pragma once
// What the pet wears: the model's own outfit parts (shown or hidden by the outfits the frame names),
// the worn items of the stage folder's wardrobe (their catalogue and model paths, read at load), the
// items the frame asks for or the outfits imply, and the layer that puts them on the body.
#include "character/Wardrobe.h"
#include "core/FrameDescription.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "model/GLTFModel.h"
#include "native/StageLayers.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::native {

class ModelCache;

// The outfit parts of a built model, each with the nodes that draw it (its own and those hung on it),
// shown or hidden by the outfits worn; the pet's own figure and a visiting partner's both have one.
class OutfitParts {
  public:
    OutfitParts() = default;
    OutfitParts(const GLTFModel& model, const NativeScene& scene);
    // Shows the parts the worn outfits show and hides the rest; the outfits already shown cost nothing.
    void show(const std::vector<std::string>& worn);

  private:
    std::vector<std::pair<std::string, std::vector<draw::Node*>>> nodes_;
    std::optional<std::vector<std::string>> shownFor_;
};

class Outfits {
  public:
    // Where the worn items sit on the loaded body: the model in its idle pose, the fit that scales it
    // to the pet's height, the character and the rig's named points (its bones by role).
    struct Body {
        const GLTFModel* model = nullptr;
        const GLTFModel::Clip* idle = nullptr;
        bool posed = false; // the model has a clip player
        double petHeight = 0;
        double scale = 1;
        Vec3d shift{0, 0, 0};
        std::string_view character;
        const std::map<std::string, std::string>* points = nullptr;
    };

    // Reads the wardrobe of the stage folder and the manifest's worn item models.
    void read(std::string_view manifest, const std::filesystem::path& root);
    // A new model: its outfit parts, none of them set yet, nothing worn or asked.
    void collect(const GLTFModel& model, const NativeScene& scene);
    // The model's outfit parts as the frame asks, and the worn items it asks for (or its outfits imply).
    void apply(const FrameDescription& frame, const Body& body);
    // The worn items the outfits imply, mounted by each item's fit on its point of the idle pose.
    std::vector<FrameDescription::Wear> wearFrom(const std::vector<std::string>& outfits, const Body& body) const;

    // The layer that puts worn items on; `changed` runs whenever its items arrive or fail.
    void setWear(std::unique_ptr<WornItems> wear, const std::shared_ptr<ModelCache>* models);
    WornItems* wear() const { return wear_.get(); }
    std::function<void()> changed;
    void undress() {
        if (wear_) wear_->undress();
    }
    // Takes everything off the old model and listens to the layer again.
    void rehang();
    void dress(const WornItems::Mount& mount, const std::filesystem::path& root, double now);
    // Advances the items' pop-in; true while one still moves.
    bool step(double now);
    bool moving() const { return wearMoving_; }

    const std::vector<Brain::Wardrobe::Item>& wearItems() const { return wearItems_; }
    const std::map<std::string, std::string>& wearPaths() const { return wearPaths_; }
    const std::vector<FrameDescription::Wear>& wornAsked() const { return wornAsked_; }

  private:
    OutfitParts parts_;
    std::unique_ptr<WornItems> wear_;
    bool wearMoving_ = false;
    std::vector<FrameDescription::Wear> wornAsked_;
    std::vector<Brain::Wardrobe::Item> wearItems_;
    std::map<std::string, std::string> wearPaths_;
    std::optional<std::vector<std::string>> wearFor_;
};

} // namespace pelorix::native
