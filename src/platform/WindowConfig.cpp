#include "platform/WindowConfig.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace morvane {

namespace {
constexpr int kValueBufferSize = 100;  // characters
}

WindowOptions readWindowOptions(const Settings& settings) {
    WindowOptions options;
    options.fullScreen = std::atoi(settings.read("Window", "FullScreen", kValueBufferSize).c_str()) != 0;
    // A missing or nonsensical zoom would make an empty window; show the frame
    // at its own size instead. A huge one is kept within int here and fitted
    // to the desktop when the window opens.
    const long zoom = std::strtol(settings.read("Window", "Zoom", kValueBufferSize).c_str(), nullptr, 10);
    options.zoom = static_cast<int>(std::clamp(zoom, 1L, static_cast<long>(INT_MAX)));
    return options;
}

}  // namespace morvane
