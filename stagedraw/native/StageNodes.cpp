/*
 * Builds the stage's node tree once and fits its camera to the window. The graph owns the nodes,
 * while the members are plain pointers into it.
 */
#include "native/StageNodes.h"

#include "draw/StageLights.h"

namespace pelorix::native {

StageNodes::StageNodes(std::unique_ptr<draw::Node> alarm) : scene_(std::make_unique<draw::Node>("scene")) {
    auto camera = std::make_unique<draw::Node>("camera");
    camera->camera = draw::Camera{1, 1, 4000};
    camera_ = scene_->addChild(std::move(camera));
    draw::addStageLights(*scene_);

    auto feet = std::make_unique<draw::Node>("feet");
    auto squash = std::make_unique<draw::Node>("squash");
    auto turn = std::make_unique<draw::Node>("turn");
    // The chain is joined from the inside out; moving a unique_ptr leaves its node where it is, so
    // the pointers kept stay valid.
    fit_ = turn->addChild(std::make_unique<draw::Node>("fit"));
    turn_ = squash->addChild(std::move(turn));
    squash_ = feet->addChild(std::move(squash));
    feet_ = scene_->addChild(std::move(feet));
    // The props holder and the alarm clock hang their nodes here.
    props_ = scene_->addChild(std::make_unique<draw::Node>("props"));
    alarm_ = scene_->addChild(std::move(alarm));
}

void StageNodes::frameWindow(Size s) {
    // A 400 by 600 window gives scale 300 and a camera at (200, 300).
    camera_->camera->orthographicScale = s.height * 0.5;
    camera_->setPosition({float(s.width * 0.5), float(s.height * 0.5), 2000});
}

} // namespace pelorix::native
