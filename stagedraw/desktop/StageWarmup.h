#pragma once
// A character drawn once off screen, on a thread of its own, while the splash shows. A software
// rasterizer builds the machine code of the stage's shaders at their first draw, the better part of
// a second, and keeps it in the driver's disk cache: drawn here first, the pet's own first frame finds
// that code ready instead of building it while the user waits for the pet.
#include <filesystem>
#include <string>
#include <thread>

namespace pelorix::native {

class StageWarmup {
  public:
    // Starts the draw at once; nothing is shown, and a machine without GL just skips it.
    StageWarmup(std::filesystem::path root, std::string character, double petHeight);
    // Waits for a draw still running.
    ~StageWarmup();
    StageWarmup(const StageWarmup&) = delete;
    StageWarmup& operator=(const StageWarmup&) = delete;

    // Draws the character once in an off-screen context of the calling thread: true when a frame was
    // drawn.
    static bool draw(const std::filesystem::path& root, const std::string& character, double petHeight);

  private:
    std::jthread thread_;
};

} // namespace pelorix::native
