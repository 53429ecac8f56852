// Everything setting.ini decides when the game starts, read in one go with
// every problem found on the way, so the player hears of each ignored setting
// once at start and again in the options screen.
#pragma once

#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/KeyBindings.h"
#include "platform/SoundOptions.h"
#include "platform/WindowOptions.h"

namespace morvane {

inline constexpr const char* kKeysSection = "Keys";

struct StartSettings {
    WindowOptions window;
    KeyBindings keys = KeyBindings::defaults();
    SoundOptions sound;
    std::vector<std::string> problems;  // one line each, without the program's name
};

StartSettings readStartSettings(const Settings& settings);

}  // namespace morvane
