#pragma once
// The items the pet wears on its model: each item model is loaded once from the stage folder, built
// into nodes with its materials retuned by their names, hung on its mount point with its fit, and
// popped in with a short overshooting grow when it is put on after the first dressing.
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "native/ModelCache.h"
#include "native/StageLayers.h"
#include "native/StageTasks.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pelorix {

class NativeWear final : public native::WornItems {
  public:
    explicit NativeWear(native::StageTasks& tasks);
    ~NativeWear() override;
    NativeWear(const NativeWear&) = delete;
    NativeWear& operator=(const NativeWear&) = delete;
    void shareModels(std::shared_ptr<native::ModelCache> models) override;

    void dress(const std::vector<FrameDescription::Wear>& asked, const Mount& mount,
               const std::filesystem::path& root, double now) override;
    void undress() override;
    bool step(double now) override;

    // Builds the nodes of an item model, its materials retuned by their names.
    static std::unique_ptr<draw::Node> make(const GLTFModel& model);

    struct Worn {
        draw::Node* node = nullptr;
        std::string path;
        Mat4f base;
    };
    const std::map<std::string, Worn>& worn() const { return worn_; }
    const std::set<std::string>& failed() const { return models_->failed(); }
    const std::set<std::string>& loading() const { return models_->loading(); }
    const std::map<std::string, std::shared_ptr<const GLTFModel>>& models() const { return models_->models(); }

  private:
    void size(const std::string& item, double now);

    std::shared_ptr<native::ModelCache> models_;
    int listening_ = -1;
    std::map<std::string, Worn> worn_;
    std::map<std::string, double> pops_;
    std::optional<std::vector<FrameDescription::Wear>> asked_;
};

} // namespace pelorix
