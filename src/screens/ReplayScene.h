// A scene that only plays one replay and then ends the program: what
// `morvane --replay FILE` and `morvane-sim --replay FILE` run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/GameFolders.h"
#include "playback/ReplayViewer.h"
#include "records/HighScoreTable.h"
#include "scene/Scene.h"

namespace morvane {

class ReplayScene : public Scene {
public:
    explicit ReplayScene(std::shared_ptr<const Replay> replay, std::string dataFolder = kScoreFolder);

    void update() override;

    // Empty before the first update.
    const std::optional<ReplayViewer>& viewer() const { return viewer_; }

private:
    std::shared_ptr<const Replay> replay_;
    std::string dataFolder_;
    std::optional<ReplayViewer> viewer_;
};

}  // namespace morvane
