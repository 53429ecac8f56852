// morvane-sim --online: one seat of an online versus match, played headless
// from a key script or by a computer, over UDP to a morvane-server (with an
// impairment of its own if asked), to a given frame, then one line that every
// seat of the match prints alike when the match ran in step.
#pragma once

#include "SimOptions.h"
#include "core/GameFolders.h"

namespace morvane {

int runOnline(const SimOptions& options, const GameFolders& folders);

}  // namespace morvane
