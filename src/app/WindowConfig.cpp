#include "app/WindowConfig.h"

#include <algorithm>
#include <cstdlib>

namespace morvane {

namespace {
constexpr int kValueBufferSize = 100;  // characters
}

WindowOptions readWindowOptions(const Settings& settings) {
    WindowOptions options;
    options.fullScreen = std::atoi(settings.read("Window", "FullScreen", kValueBufferSize).c_str()) != 0;
    // A missing or nonsensical zoom would make an empty window; show the frame
    // at its own size instead.
    options.zoom = std::max(1, std::atoi(settings.read("Window", "Zoom", kValueBufferSize).c_str()));
    return options;
}

}  // namespace morvane
