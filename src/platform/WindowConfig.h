// The "Window" section of setting.ini: full screen or a window at a zoom.
#pragma once

#include "core/Settings.h"
#include "platform/WindowOptions.h"

namespace morvane {

WindowOptions readWindowOptions(const Settings& settings);

}  // namespace morvane
