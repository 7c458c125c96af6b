#pragma once
// One step of a scene plan, exactly as the file wrote it: the step of a reaction plan, since both
// speak the actions catalogue's vocabulary.
#include "life/Step.h"

namespace pelorix::Brain::Scenes {

using Step = Reactions::Step;

} // namespace pelorix::Brain::Scenes
