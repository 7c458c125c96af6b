// Speech in the stage. The moments everyday life raises are logged for the shell here; the speakers
// that turn them into lines, the bubble and the voice join with the speech subsystem.
#include "engine/Stage.h"

namespace pelorix::Brain {

void Stage::heard(std::string_view moment) {
    saidLines_.emplace_back(moment);
    // A running game keeps the pet quiet; otherwise the moment's line is said here (speech subsystem).
}

} // namespace pelorix::Brain
