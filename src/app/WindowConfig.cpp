#include "app/WindowConfig.h"

#include <cstdlib>

namespace morvane {

namespace {
constexpr int kValueBufferSize = 100;  // characters
}

WindowOptions readWindowOptions(const std::string& path) {
    WindowOptions options;
    options.fullScreen = std::atoi(readSetting("Window", "FullScreen", kValueBufferSize, path).c_str()) != 0;
    options.zoom = std::atoi(readSetting("Window", "Zoom", kValueBufferSize, path).c_str());
    return options;
}

}  // namespace morvane
