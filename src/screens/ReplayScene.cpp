#include "screens/ReplayScene.h"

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

}  // namespace morvane
