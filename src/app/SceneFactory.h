// Builds the scene a SceneId stands for.
#pragma once

#include <functional>
#include <memory>

#include "core/GameFolders.h"
#include "online/OnlineAccess.h"
#include "scene/Scene.h"

namespace morvane {

// The scenes of a game whose records and settings are in these folders;
// versus offers online play where `online` opens a network.
std::unique_ptr<Scene> makeSceneIn(SceneId id, const GameFolders& folders, const OnlineAccess& online = {});
// The same for the run folder the game was started in.
std::unique_ptr<Scene> makeScene(SceneId id);

struct Replay;

// What a program started with a replay runs: that replay's scene whatever
// the game asks for; without one, the game's own scenes. Either keeps its
// files in the folders given.
std::function<std::unique_ptr<Scene>(SceneId)> sceneFactoryFor(std::shared_ptr<const Replay> replay,
                                                               const GameFolders& folders,
                                                               const OnlineAccess& online = {});

}  // namespace morvane
