// Whether a replay played to its end gave the result its file records, as
// one line: what `morvane-sim --replay FILE --verify` prints and what the web
// page shows for `?replay=FILE`, so the two can be compared word for word.
#pragma once

#include <optional>
#include <string>

#include "scene/Scene.h"

namespace morvane {

struct ReplayVerdict {
    bool same = false;  // the played result and kind are the recorded ones
    std::string line;
};

class ReplayedGame;

// The verdict of a replay played to its end; nothing before its end.
std::optional<ReplayVerdict> replayVerdict(const ReplayedGame& game);
// The same for the scene's replay; nothing when the scene is not a replay.
std::optional<ReplayVerdict> replayVerdict(const Scene& scene);

}  // namespace morvane
