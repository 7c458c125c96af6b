#pragma once
// The pet's stages on Linux: the native stage drawing into its own window (which becomes the pet's
// panels, PetWindows) and the in-process brain beside it, or the web stage's view in its place.
#include "pet/PetStage.h"
#include "pet/qt/PetWindows.h"
#include "pet/qt/WebStageView.h"

#include <memory>

namespace pelorix {

namespace native {
class StageTasks;
}
class DesktopLookWatch;

class NativeStageMaker final : public StageMaker {
  public:
    // `look`: the application's desktop-look watch, which the stage's effects follow (none: the
    // light look with full motion). It outlives the maker's stages. `webView`: the web stage's view
    // maker (none: the one of the program's web stage module, opened when a web stage is made).
    explicit NativeStageMaker(DesktopLookWatch* look = nullptr, WebStageViewMaker webView = nullptr);
    ~NativeStageMaker() override;

    std::unique_ptr<DrawnStage> native(double width, double height, double scale, PetPanel& stagePanel,
                                       PetPanel& panel) override;
    std::unique_ptr<StageChannel> brain(DrawnStage& stage, const std::filesystem::path& root,
                                        const std::string& language) override;
    bool webInstalled(const std::filesystem::path& root) const override;
    void web(const std::filesystem::path& root, const std::filesystem::path& folder, double width, double height,
             bool report, PetPanel& stagePanel, std::function<void(std::unique_ptr<WebStage>)> done) override;

  private:
    std::unique_ptr<native::StageTasks> tasks_;
    DesktopLookWatch* look_;
    WebStageViewMaker webView_;
};

} // namespace pelorix
