/*
 * Plays a replay as a scene. The viewer is built on the first update, once the renderer and
 * textures are bound. Each update refreshes the hint line and asks the platform to quit when the
 * viewer's update returns false. sceneFactoryFor gives the normal factory without a replay; with
 * one, it makes a ReplayScene for every scene id.
 */
#include "replay/ReplayScene.h"

#include "app/SceneFactory.h"

#include "core/Buttons.h"
#include "platform/Platform.h"

namespace morvane {

ReplayScene::ReplayScene(std::shared_ptr<const Replay> replay, std::string dataFolder)
    : replay_(std::move(replay)), dataFolder_(std::move(dataFolder)) {}

// The renderer and images are only there once the scene is bound.
void ReplayScene::update() {
    if (!viewer_) viewer_.emplace(replay_, *renderer_, textures_, dataFolder_);
    viewer_->setHintLine(replayHintLine(buttonName(BTN_C), buttonName(BTN_D), buttonName(BTN_A)));
    if (!viewer_->update(*input_)) platform_->requestQuit();
    ++timer;
}

Game::SceneFactory sceneFactoryFor(std::shared_ptr<const Replay> replay, const GameFolders& folders) {
    if (!replay) return [folders](SceneId id) { return makeSceneIn(id, folders); };
    return [replay, folders](SceneId) -> std::unique_ptr<Scene> {
        return std::make_unique<ReplayScene>(replay, folders.records);
    };
}

}  // namespace morvane
