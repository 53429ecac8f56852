/*
 * Maps each SceneId to a freshly built scene, handing it the records or settings folder it uses;
 * sceneFactoryFor returns the callable the game keeps, which is either that mapping or a fixed
 * replay scene.
 */
#include "app/SceneFactory.h"

#include "core/Settings.h"
#include "records/HighScoreTable.h"

#include "screens/LogoScene.h"
#include "screens/OnlineVersusScene.h"
#include "screens/OptionsScene.h"
#include "screens/RankingScene.h"
#include "screens/ReplayScene.h"
#include "screens/SingleGameScene.h"
#include "screens/TitleScene.h"
#include "screens/VersusScene.h"
#include "screens/WindowSettingsScene.h"

namespace morvane {

std::unique_ptr<Scene> makeSceneIn(SceneId id, const GameFolders& folders, const OnlineAccess& online) {
    switch (id) {
        case SceneId::Logo: return std::make_unique<LogoScene>();
        case SceneId::Title: return std::make_unique<TitleScene>();
        case SceneId::WindowSettings: return std::make_unique<WindowSettingsScene>(folders.settings);
        case SceneId::Ranking: return std::make_unique<RankingScene>(folders.records);
        case SceneId::SingleGame: return std::make_unique<SingleGameScene>(folders.records);
        case SceneId::Versus: return std::make_unique<VersusScene>(folders.records, online.offered());
        case SceneId::Options: return std::make_unique<OptionsScene>(folders.settings);
        case SceneId::Online:
            // Without an offer, the break falls through to the title fallback after the switch.
            if (online.offered()) return std::make_unique<OnlineVersusScene>(online, folders.records);
            break;
    }
    // A stray number, or online play where the game has no network, shows the title.
    return std::make_unique<TitleScene>();
}

std::unique_ptr<Scene> makeScene(SceneId id) {
    // The folders are given in field order (run folder, kScoreFolder, kSettingsPath, false) with
    // the default OnlineAccess.
    return makeSceneIn(id, GameFolders{".", kScoreFolder, kSettingsPath, false});
}

std::function<std::unique_ptr<Scene>(SceneId)> sceneFactoryFor(std::shared_ptr<const Replay> replay,
                                                               const GameFolders& folders, const OnlineAccess& online) {
    if (!replay) return [folders, online](SceneId id) { return makeSceneIn(id, folders, online); };
    // The requested id is ignored, so every switch builds a new ReplayScene that shares the same
    // replay.
    return [replay, folders](SceneId) -> std::unique_ptr<Scene> {
        return std::make_unique<ReplayScene>(replay, folders.records);
    };
}

}  // namespace morvane
