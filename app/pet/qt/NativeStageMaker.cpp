/*
 * Builds the pet's stages and wraps them behind the interfaces their callers use. native() makes a
 * view, a stage that draws on it and the stage's effects and wear, and returns them as a
 * DrawnNative; brain() ties an EngineChannel to such a stage; web() makes a web host instead.
 * Calls go down through the wrappers to the stage or the link, while messages and window news come
 * back up through callbacks. The native stages, their wear and the channels are all given the
 * maker's one task object by reference.
 */
#include "pet/qt/NativeStageMaker.h"

#include "native/EffectsFeed.h"
#include "native/NativeBrainLink.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/NativeWear.h"
#include "native/PartnerSight.h"
#include "native/StageCharacter.h"
#include "pet/qt/DesktopLookWatch.h"
#include "pet/qt/QtPetDesktop.h"
#include "pet/qt/WebStageHost.h"
#include "platform/paint/QtCanvas.h"
#include "scene/NativeEffectsLayer.h"
#include "stagewindow/NativeStageView.h"
#include "stagewindow/QtStageTasks.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

// Owns the stage, which has itself taken over the view through setSurface(), so view_ is only
// borrowed. teardown() forgets the view and ends the callbacks before it takes the stage down.
class DrawnNative final : public DrawnStage {
  public:
    DrawnNative(std::unique_ptr<NativeStage> stage, native::NativeStageView* view, DesktopLookWatch* look)
        : stage_(std::move(stage)), view_(view) {
        // The effects follow the desktop's appearance and its reduce-motion setting.
        auto* effects = dynamic_cast<scene::NativeEffectsLayer*>(stage_->effectsFeed().layer());
        // With another kind of effects layer, or with no watch, the effects keep the look they
        // were made with.
        if (effects && look) {
            NativeStage* drawn = stage_.get();
            // This connection has no receiver object, so Qt does not end it when the stage goes.
            // The lambda holds plain pointers to the stage and its effects, which is why
            // teardown() must disconnect it.
            look_ = QObject::connect(look, &DesktopLookWatch::lookChanged, [effects, drawn](DesktopLook now) {
                effects->setDark(now.dark);
                effects->setReduceMotion(now.reduceMotion);
                // A still speech bubble's frames hold: its new look must be put on the window.
                drawn->repaint();
            });
            // The signal tells only of changes, so the look that holds now is applied by hand.
            effects->setDark(look->look().dark);
            effects->setReduceMotion(look->look().reduceMotion);
        }
        // The outer callback is looked up when the view calls, not here, so it may be set or
        // replaced after construction.
        view_->onWindow = [this] {
            if (onWindow) onWindow();
        };
    }
    ~DrawnNative() override { teardown(); }

    NativeStage& stage() { return *stage_; }
    std::optional<WorldRect> page() const override { return page_; }
    void setPage(const WorldRect& page) override {
        // Kept here because page() answers from this copy; it is empty until the first setPage().
        page_ = page;
        stage_->setPage(page);
    }
    int framesPerSecond() const override { return stage_->framesPerSecond(); }
    void drawSoon() override { stage_->drawSoon(); }
    void place(const WorldPlacement& placement) override { stage_->place(placement); }
    void aim(double x, double y) override { stage_->aim({x, y}); }
    std::optional<WorldPoint> partnerHeadTop() const override {
        // The partner's head top is found as the pet's own is.
        const auto seen = stage_->partnerSight();
        // The x of the partner's head goes along when the head is seen. headTop() below asks the
        // same function without one.
        const auto top =
            Brain::Zones::headTop(seen.zones, seen.head ? std::optional<double>(seen.head->x) : std::nullopt);
        if (!top) return std::nullopt;
        return WorldPoint{top->x, top->y};
    }
    std::optional<WorldPoint> headTop() const override {
        const auto top = Brain::Zones::headTop(stage_->ownZones(), std::nullopt);
        if (!top) return std::nullopt;
        return WorldPoint{top->x, top->y};
    }
    void show(PetState state, bool stepped) override { stage_->show(state, stepped); }
    // The view belongs to the stage, so the stage must still have its surface before view_ is
    // asked. After teardown() view_ is null and the answer is false.
    bool inWindow() const override { return view_ && stage_->surface() && view_->inWindow(); }
    void makeLink() override { stage_->makeLink(); }
    void setRate(int framesPerSecond) override { stage_->setRate(framesPerSecond); }
    void load(const std::string& character, double petHeight, const std::filesystem::path& root,
              std::function<void(Loaded)> done) override {
        // The stage reports in its own enum, and each outcome is passed on as the value of the
        // same name in this interface. An empty done is allowed.
        stage_->load(character, petHeight, root, [done = std::move(done)](NativeStage::Loaded outcome) {
            if (!done) return;
            switch (outcome) {
            case NativeStage::Loaded::loaded: done(Loaded::loaded); break;
            case NativeStage::Loaded::failed: done(Loaded::failed); break;
            case NativeStage::Loaded::superseded: done(Loaded::superseded); break;
            }
        });
    }
    std::string loadError() const override { return stage_->character().error(); }
    void teardown() override {
        if (tornDown_) return;
        // Set before the work, so a second call, such as the destructor's after an explicit
        // teardown(), returns at once.
        tornDown_ = true;
        // The view's callback captures this wrapper, so it is cleared while the view is still
        // known.
        if (view_) view_->onWindow = nullptr;
        view_ = nullptr;
        // Comes before the stage's teardown, so no change of look can reach effects that are being
        // taken down. Without a watch the connection is empty and this does nothing.
        QObject::disconnect(look_);
        stage_->teardown();
    }

  private:
    std::unique_ptr<NativeStage> stage_;
    native::NativeStageView* view_;
    std::optional<WorldRect> page_;
    bool tornDown_ = false;
    QMetaObject::Connection look_; // ends before the stage whose effects it sets
};

// Joins the in-process brain to one drawn stage. The link's callbacks capture this object and look
// up the channel's own callbacks at each call, so those can be set after construction.
class EngineChannel final : public StageChannel {
  public:
    EngineChannel(NativeStage& stage, const std::filesystem::path& root, const std::string& language,
                  native::StageTasks& tasks)
        : link_(stage, root, language, tasks, [] { return QtPetDesktop::clock(); }) {
        link_.onMessage = [this](const StageMessage& message) {
            if (onMessage) onMessage(message);
        };
        // With no callback set, motion counts as not reduced.
        link_.reducedMotion = [this] { return reducedMotion && reducedMotion(); };
    }
    ~EngineChannel() override { teardown(); }
    void load() override { link_.load(); }
    void send(std::string_view text) override { link_.send(text); }
    // After teardown() the answer is false without asking the link.
    bool working() const override { return !tornDown_ && link_.settingUp(); }
    void teardown() override {
        if (tornDown_) return;
        tornDown_ = true;
        // Cleared first, so a message the link sends while it is being taken down no longer
        // reaches the channel's owner.
        link_.onMessage = nullptr;
        link_.teardown();
    }

  private:
    NativeBrainLink link_;
    bool tornDown_ = false;
};

} // namespace

NativeStageMaker::NativeStageMaker(DesktopLookWatch* look, WebStageViewMaker webView)
    : tasks_(std::make_unique<native::QtStageTasks>()), look_(look), webView_(webView) {}

NativeStageMaker::~NativeStageMaker() = default;

std::unique_ptr<DrawnStage> NativeStageMaker::native(double width, double height, double scale,
                                                     PetPanel& stagePanel, PetPanel&) {
    auto view = native::NativeStageView::make({width, height}, [] { return QtPetDesktop::clock(); });
    // Without a view there is no native stage, and the caller gets null before anything else is
    // built.
    if (!view) return nullptr;
    // Taken before the view is moved into the stage. The move changes the owner and not the
    // object's address, so the pointer stays good while the stage keeps the view.
    native::NativeStageView* shown = view.get();
    // The view's own scale wins over the caller's: with 2 from the view and 1 passed in, the stage
    // draws at 2. The passed scale serves only when the view reports zero or less.
    const double pixels = shown->scale() > 0 ? shown->scale() : scale;
    auto stage = std::make_unique<NativeStage>(NativeStage::Size{width, height}, pixels, *tasks_,
                                               [] { return QtPetDesktop::clock(); });
    stage->setSurface(std::move(view));
    stage->setEffects(std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>()));
    stage->setWear(std::make_unique<NativeWear>(*tasks_));
    stage->propsHolder().canvas = std::make_shared<paint::QtCanvas>();
    // The stage's view is the pet's window on this desktop: it takes the panels' flags and shape.
    if (auto* hosted = dynamic_cast<HostedPanel*>(&stagePanel)) {
        PetWindows& windows = hosted->windows();
        windows.adopt(shown->window(), true);
        // The window shows once the stage's first frame is on it.
        QPointer<PetWindows> told(&windows);
        shown->onPresented = [told] {
            if (told) told->presented();
        };
    }
    // Wrapped last, because the DrawnNative constructor looks up the effects layer that
    // setEffects() put in place.
    return std::make_unique<DrawnNative>(std::move(stage), shown, look_);
}

std::unique_ptr<StageChannel> NativeStageMaker::brain(DrawnStage& stage, const std::filesystem::path& root,
                                                      const std::string& language) {
    // Only a stage made by native() can carry this brain; for another kind the caller gets null.
    auto* drawn = dynamic_cast<DrawnNative*>(&stage);
    if (!drawn) return nullptr;
    return std::make_unique<EngineChannel>(drawn->stage(), root, language, *tasks_);
}

bool NativeStageMaker::webInstalled(const std::filesystem::path& root) const { return StageRules::installed(root); }

void NativeStageMaker::web(const std::filesystem::path& root, const std::filesystem::path&, double width,
                           double height, bool report, PetPanel& stagePanel,
                           std::function<void(std::unique_ptr<WebStage>)> done) {
    WebStageHost::Options options;
    options.root = root;
    options.width = width;
    options.height = height;
    options.report = report;
    options.clock = [] { return QtPetDesktop::clock(); };
    options.maker = webView_;
    auto host = WebStageHost::make(options);
    if (host) {
        if (auto* hosted = dynamic_cast<HostedPanel*>(&stagePanel)) {
            // The view's own native window is the stage panel's window; the page moves it with the pet.
            host->view()->winId();
            hosted->windows().follow(host->view());
        }
    }
    // Called before web() returns, with null when no host could be made. By now the panel already
    // follows the view.
    if (done) done(std::move(host));
}

} // namespace pelorix
