#include "app/SceneFactory.h"

#include "screens/LogoScene.h"
#include "screens/OptionsScene.h"
#include "screens/RankingScene.h"
#include "screens/TitleScene.h"
#include "screens/WindowSettingsScene.h"
#include "single/SingleGameScene.h"
#include "versus/VersusScene.h"

namespace morvane {

std::unique_ptr<Scene> makeScene(SceneId id) {
    switch (id) {
        case SceneId::Logo: return std::make_unique<LogoScene>();
        case SceneId::Title: return std::make_unique<TitleScene>();
        case SceneId::WindowSettings: return std::make_unique<WindowSettingsScene>();
        case SceneId::Ranking: return std::make_unique<RankingScene>();
        case SceneId::SingleGame: return std::make_unique<SingleGameScene>();
        case SceneId::Versus: return std::make_unique<VersusScene>();
        case SceneId::Options: return std::make_unique<OptionsScene>();
    }
    // No scene asks for anything else; a stray number shows the title.
    return std::make_unique<TitleScene>();
}

}  // namespace morvane
