// Builds the scene a SceneId stands for.
#pragma once

#include <memory>

#include "app/Scene.h"

namespace morvane {

std::unique_ptr<Scene> makeScene(SceneId id);

}  // namespace morvane
