#include "app/SceneFactory.h"

#include "screens/LogoScene.h"
#include "screens/RankingScene.h"
#include "screens/TitleScene.h"
#include "screens/WindowSettingsScene.h"
#include "single/SingleGameScene.h"

namespace morvane {

std::unique_ptr<Scene> makeScene(SceneId id) {
    switch (id) {
        case SceneId::Logo: return std::make_unique<LogoScene>();
        case SceneId::Title: return std::make_unique<TitleScene>();
        case SceneId::WindowSettings: return std::make_unique<WindowSettingsScene>();
        case SceneId::Ranking: return std::make_unique<RankingScene>();
        case SceneId::SingleGame: return std::make_unique<SingleGameScene>();
        // The screens behind the other menu items are not built yet; until
        // they are, asking for one shows the title again.
        default: return std::make_unique<TitleScene>();
    }
}

}  // namespace morvane
