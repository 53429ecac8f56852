// morvane-sim --bot: a computer player takes player 0's buttons, goes from
// the title through the mode menu into a single-player game and plays it to
// the top-out, level 1000 or the frame limit.
#pragma once

#include <optional>
#include <string>

#include "app/Game.h"
#include "board/RuleTables.h"
#include "bot/BotPlayer.h"

namespace morvane {

struct BotRequest {
    GameMode mode = GameMode::Normal;
    BotStrength strength = BotStrength::Hard;
};

// "MODE" or "MODE:STRENGTH" in any case, e.g. "normal:hard"; the strength
// defaults to hard.
std::optional<BotRequest> parseBotRequest(const std::string& text);

class SingleBotDriver {
public:
    explicit SingleBotDriver(const BotRequest& request);

    // After each step: hands the buttons for the next step to the game's
    // input. False once the game is over (the curtain rises).
    bool afterStep(Game& game);

    // "NORMAL HARD: score ... level ... lines ... pieces ..." of the game so far.
    std::string summary(Game& game, int frames) const;

private:
    int menuButtons(Game& game);

    BotRequest request_;
    BotPlayer bot_;
    bool tapUp_ = false;  // menus: a press on every second frame
    bool gameOver_ = false;
};

}  // namespace morvane
