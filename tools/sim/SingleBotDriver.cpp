// The single-player run of a computer player, through the same input bits a
// player's keyboard would set.
#include "SingleBotDriver.h"

#include <cctype>
#include <cstdio>

#include "screens/SingleGameScene.h"

namespace morvane {

namespace {

// Indexed by the GameMode value, so the order must follow the enum; the names are in upper case to
// match what upper makes of the input.
constexpr const char* kModeNames[kGameModeCount] = {"EASY", "NORMAL", "MASTER", "DEATH"};
constexpr int kBotPlayer = 0;
constexpr std::uint32_t kLapseSeed = 1;

// The cast to unsigned char keeps toupper's argument in its defined range for bytes above 127.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Null unless the current scene is the single game and its object really is a SingleGameScene.
SingleGame* singleGame(Game& game) {
    if (game.currentScene() != SceneId::SingleGame) return nullptr;
    auto* scene = dynamic_cast<SingleGameScene*>(&game.scene());
    return scene != nullptr ? &scene->game : nullptr;
}

}  // namespace

// The mode is the text before the first colon, or all of it when there is none. Example:
// "Master:easy" gives MASTER with strength easy, and "master" keeps the default hard.
std::optional<BotRequest> parseBotRequest(const std::string& text) {
    const std::size_t colon = text.find(':');
    const std::string mode = upper(text.substr(0, colon));
    BotRequest request;
    bool modeFound = false;
    for (int m = 0; m < kGameModeCount; ++m) {
        if (mode == kModeNames[m]) {
            request.mode = static_cast<GameMode>(m);
            modeFound = true;
        }
    }
    if (!modeFound) return std::nullopt;
    if (colon == std::string::npos) return request;
    const std::optional<BotStrength> strength = parseStrength(text.substr(colon + 1));
    if (!strength) return std::nullopt;
    request.strength = *strength;
    return request;
}

// The bot is seeded with the same constant on every run.
SingleBotDriver::SingleBotDriver(const BotRequest& request) : request_(request), bot_(request.strength, kLapseSeed) {}

// This relies on SinglePhase putting CurtainRise after Play. Once gameOver_ is set it is never
// cleared, and the buttons stay 0 from then on.
bool SingleBotDriver::afterStep(Game& game) {
    int buttons = 0;
    SingleGame* scene = singleGame(game);
    if (scene != nullptr && scene->singlePhase() == SinglePhase::Play) {
        buttons = bot_.nextButtons(scene->board);
    } else if (scene != nullptr && scene->singlePhase() >= SinglePhase::CurtainRise) {
        gameOver_ = true;
    } else {
        buttons = menuButtons(game);
    }
    game.input().setComputerButtons(kBotPlayer, buttons);
    return !gameOver_;
}

// Taps A through the logo and the title (whose first item is the
// single-player game), then moves the mode menu's cursor and taps A.
int SingleBotDriver::menuButtons(Game& game) {
    // Every second call returns 0, so each press is separated from the next by a frame with
    // nothing held.
    tapUp_ = !tapUp_;
    if (tapUp_) return 0;
    SingleGame* scene = singleGame(game);
    if (scene == nullptr)
        return game.currentScene() == SceneId::Title || game.currentScene() == SceneId::Logo ? BTN_A : 0;
    if (scene->singlePhase() != SinglePhase::ModeSelect) return 0;
    // Taps down until the cursor reaches the requested mode's index, then taps A.
    return scene->menuCursor == static_cast<int>(request_.mode) ? BTN_A : BTN_DOWN;
}

std::string SingleBotDriver::summary(Game& game, int frames) const {
    const SingleGame* scene = singleGame(game);
    char line[200];
    // With no game over, the end reason is the frame limit. Otherwise a level at or past
    // kFinalLevel counts as cleared and anything lower as topped out. With no scene, every figure
    // prints as 0.
    std::snprintf(line, sizeof line, "%s %s: score %d level %d lines %d pieces %d frames %d (%s)",
                  kModeNames[static_cast<int>(request_.mode)], profileOf(request_.strength).name,
                  scene ? scene->score : 0, scene ? scene->level : 0, scene ? scene->erased : 0,
                  scene ? scene->fallCount : 0, frames,
                  !gameOver_                             ? "frame limit"
                  : scene && scene->level >= kFinalLevel ? "cleared"
                                                         : "topped out");
    return line;
}

}  // namespace morvane
