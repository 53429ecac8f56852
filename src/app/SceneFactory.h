// Builds the scene a SceneId stands for.
#pragma once

#include <memory>

#include "app/Scene.h"
#include "core/GameFolders.h"

namespace morvane {

// The scenes of a game whose records and settings are in these folders.
std::unique_ptr<Scene> makeSceneIn(SceneId id, const GameFolders& folders);
// The same for the run folder the game was started in.
std::unique_ptr<Scene> makeScene(SceneId id);

}  // namespace morvane
