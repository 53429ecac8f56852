// What the game does with the player's folders before its first frame, in a
// window and in a web page alike: clears what killed saves left behind,
// refuses broken rule files, and reads setting.ini once, naming on stderr
// every setting it ignores (the options screen lists them again).
#pragma once

#include <optional>
#include <string>

#include "core/Settings.h"
#include "platform/StartSettings.h"
#include "core/GameFolders.h"

namespace morvane {

struct GameStart {
    Settings settings;
    StartSettings startSettings;
};

// The settings to start with, or nothing with the reason in `problem`.
std::optional<GameStart> prepareGameStart(const GameFolders& folders, std::string& problem);

}  // namespace morvane
