#include "app/Scene.h"

namespace morvane {

void Scene::bind(SceneId* requestedScene, SpriteRenderer* renderer, const int* textures, InputState* input,
                 Platform* platform, Random* random) {
    requestedScene_ = requestedScene;
    renderer_ = renderer;
    textures_ = textures;
    input_ = input;
    platform_ = platform;
    random_ = random;
}

// The placeholder that stands in before the first real scene: it only ever
// asks for the logo.
void Scene::update() {
    ++timer;
    request(SceneId::Logo);
}

}  // namespace morvane
