// A scene that only plays one replay and then ends the program: what
// `morvane --replay FILE` and `morvane-sim --replay FILE` run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Game.h"
#include "app/Scene.h"
#include "core/GameFolders.h"
#include "replay/ReplayViewer.h"
#include "screens/HighScoreTable.h"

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

// What a program started with a replay runs: that replay's scene whatever
// the game asks for; without one, the game's own scenes. Either keeps its
// files in the folders given.
Game::SceneFactory sceneFactoryFor(std::shared_ptr<const Replay> replay, const GameFolders& folders);

}  // namespace morvane
