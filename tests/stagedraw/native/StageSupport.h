#pragma once
// What the native stage's tests share: the shipped stage folder, a stage on a hand-driven task queue
// and clock, and an off-screen surface to draw into, with the stage's pieces the tests read.
#include "core/FrameDescription.h"
#include "desktop/HeadlessSurface.h"
#include "draw/Node.h"
#include "gl/PngCodec.h"
#include "native/BodyMotion.h"
#include "native/BodyPose.h"
#include "native/BodyRig.h"
#include "native/EffectsFeed.h"
#include "native/Face.h"
#include "native/Fire.h"
#include "native/FrameHold.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/Outfits.h"
#include "native/PartnerSight.h"
#include "native/StageCharacter.h"
#include "native/StageLayers.h"
#include "native/StageNodes.h"
#include "native/StageTasks.h"
#include "native/ViewFraming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace pelorix::testing {

inline std::filesystem::path shippedStage() { return std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage"; }

// Pictures the tests write, to be looked at.
inline std::filesystem::path pictures() {
    const auto folder = std::filesystem::temp_directory_path() / "pelorix-native-tests";
    std::filesystem::create_directories(folder);
    return folder;
}

struct StageBench {
    native::ManualTasks tasks;
    double clock = 0;
    std::unique_ptr<NativeStage> stage;
    native::HeadlessSurface* surface = nullptr;

    explicit StageBench(NativeStage::Size size = {240, 200}, double scale = 1) {
        stage = std::make_unique<NativeStage>(size, scale, tasks, [this] { return clock; });
    }

    // An off-screen surface; false (and the test should skip) when this machine has no GL.
    bool draws() {
        auto made = native::HeadlessSurface::make();
        if (!made) return false;
        surface = made->get();
        stage->setSurface(std::move(*made));
        return true;
    }

    // The drawn window area read back now (empty when nothing is drawn), written as NAME.png.
    draw::Image picture(const std::string& name) {
        draw::Image image;
        const auto pixels = stage->readBack(clock);
        if (!pixels) return image;
        image.width = pixels->width;
        image.height = pixels->height;
        image.premultiplied = true;
        image.pixels = pixels->bytes;
        gl::PngCodec::write(pictures() / (name + ".png"), image);
        return image;
    }

    NativeStage::Loaded load(const std::string& character = "fox", double height = 140,
                             std::filesystem::path root = shippedStage()) {
        NativeStage::Loaded outcome = NativeStage::Loaded::superseded;
        bool done = false;
        stage->load(character, height, root, [&](NativeStage::Loaded l) {
            outcome = l;
            done = true;
        });
        tasks.run();
        EXPECT_TRUE(done);
        return outcome;
    }
};

} // namespace pelorix::testing
