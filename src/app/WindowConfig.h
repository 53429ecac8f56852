// The "Window" section of setting.ini: full screen or a window at a zoom.
#pragma once

#include <string>

#include "app/Settings.h"
#include "platform/WindowOptions.h"

namespace morvane {

WindowOptions readWindowOptions(const std::string& path = kSettingsPath);

}  // namespace morvane
