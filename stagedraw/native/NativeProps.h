#pragma once
// The props shown beside the pet: the furniture, the ladder, the yarn ball, the placeholder partner,
// the hunt's grass, the bug, the rock, the picnic things and the second figures that a frame lists.
// It keeps one built record per prop id, builds those it lacks once what they need is loaded, drops
// those no longer listed, loads each model file and figure once, and poses every record each frame.
#include "draw/Node.h"
#include "draw/Painter.h"
#include "core/FrameDescription.h"
#include "model/GLTFModel.h"
#include "native/ModelCache.h"
#include "native/NativeFigure.h"
#include "native/StageTasks.h"
#include "native/propkinds/PropKind.h"
#include "props/StandIn.h"
#include "scene/NativeFalls.h"
#include "scene/NativeScreenNode.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pelorix::gl {
class GlRenderer;
}

namespace pelorix {

class NativeProps {
  public:
    using Prop = FrameDescription::Prop;

    // One built prop, as its kind of the catalogue builds and poses it.
    using Built = BuiltProp;

    // The tallest waterfall built; a taller prop scales one of this height.
    static constexpr double tallestFalls = 1e5;

    static const std::set<std::string, std::less<>>& characterKinds();
    static const std::set<std::string, std::less<>>& coded();

    NativeProps(draw::Node& root, native::StageTasks& tasks);
    ~NativeProps();
    NativeProps(const NativeProps&) = delete;
    NativeProps& operator=(const NativeProps&) = delete;

    // Shows, loads and poses the frame's props; the window height turns window y into scene y.
    void show(const std::vector<Prop>& props, double windowHeight, double now, const std::filesystem::path& root);

    // The nearest depth of the chore prop's box, 0 while there is none shown.
    double nearest() const;
    // Where the shown prey's hips are, in the scene.
    std::optional<Vec3f> preyHips() const;

    // Draws the water of every shown waterfall into the renderer's frame, after the scene.
    void drawWater(gl::GlRenderer& renderer);
    // Whether a shown prop moves by itself while its numbers stay the same (a screen that is on, the
    // waterfall, a breathing quilt, a shaking prop, the bug, the figures): frames are not held then.
    bool animated() const;

    // Called after every model or figure load, whether it succeeded or not.
    std::function<void()> changed;
    // The pet's head and hips, scene x and y, when it has them; read when posing the waterfall.
    using PetPoints = pelorix::PetPoints;
    std::function<std::optional<PetPoints>()> petPoints;
    // Paints the television's pictures; without one its screen stays dark.
    std::shared_ptr<draw::Canvas> canvas;
    // The frame's partner description; the friend figure follows it.
    std::optional<FrameDescription::Partner> partner;

    const std::vector<Prop>& asked() const { return asked_; }
    const std::map<std::string, std::unique_ptr<Built>>& built() const { return built_; }
    const std::map<std::string, std::shared_ptr<const GLTFModel>>& models() const { return models_->models(); }
    const std::set<std::string>& loading() const { return models_->loading(); }
    const std::set<std::string>& failed() const { return models_->failed(); }
    // The model cache, which the stage's worn items share.
    const std::shared_ptr<native::ModelCache>& modelCache() const { return models_; }
    const std::set<std::string>& figuresLoading() const { return figuresLoading_; }
    const std::set<std::string>& figuresFailed() const { return figuresFailed_; }
    std::size_t figuresHeld() const { return figures_.size(); }

    // The builders, for the holder and its tests.
    static std::unique_ptr<Built> make(const std::string& kind, const std::string& path, const GLTFModel& model,
                                       double height);
    static std::unique_ptr<Built> makeLadder(const std::string& path, const GLTFModel& model, double height);
    static std::unique_ptr<Built> makeCoded(const std::string& kind, const Prop& prop);
    // Poses a record from its prop of this frame.
    void pose(Built& built, const Prop& prop, double windowHeight, double now);
    // The figure key of a friend or prey: id, model and height.
    static std::string figureKey(const Prop& prop);

  private:
    void loadFigure(const std::string& key, const std::string& character, double height,
                    const std::filesystem::path& root);
    void hang(const std::string& id, std::unique_ptr<Built> built);
    void drop(Built& built);

    draw::Node& root_;
    native::StageTasks& tasks_;
    native::Alive alive_ = native::makeAlive();
    std::shared_ptr<native::ModelCache> models_ = std::make_shared<native::ModelCache>(tasks_);
    int listening_ = -1;
    std::map<std::string, std::unique_ptr<Built>> built_;
    std::map<std::string, std::shared_ptr<NativeFigure>> figures_;
    std::set<std::string> figuresLoading_;
    std::set<std::string> figuresFailed_;
    std::vector<Prop> asked_;
};

} // namespace pelorix
