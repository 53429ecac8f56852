#include "scene/Scene.h"

#include "input/ButtonNames.h"
#include "platform/Platform.h"

namespace morvane {

void Scene::bind(const SceneServices& services) {
    requestedScene_ = services.requestedScene;
    renderer_ = services.renderer;
    textures_ = services.textures;
    input_ = services.input;
    platform_ = services.platform;
    random_ = services.random;
}

void Scene::playSound(SoundId id, int variant) { platform_->playSound({id, variant}); }

void Scene::playMusic(MusicTrack track, int fadeFrames) { platform_->playMusic(track, fadeFrames); }

std::string Scene::buttonName(int button, int player) const {
    return morvane::buttonName(*platform_, *input_, player, button);
}

// The placeholder that stands in before the first real scene: it only ever
// asks for the logo.
void Scene::update() {
    ++timer;
    request(SceneId::Logo);
}

}  // namespace morvane
