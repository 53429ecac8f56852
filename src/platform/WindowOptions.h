// How the game window is shown, as read from setting.ini at start.
#pragma once

#include <algorithm>

namespace morvane {

struct WindowOptions {
    bool fullScreen = false;
    int zoom = 1;  // window of zoom * 320 x zoom * 240 pixels, 1 or more
};

// The zoom to open the window at: the one asked for, but no larger than what
// fits the desktop area given (pixels), and at least 1.
inline int zoomThatFits(int zoom, int desktopWidth, int desktopHeight) {
    const int largest = std::max(1, std::min(desktopWidth / 320, desktopHeight / 240));
    return std::clamp(zoom, 1, largest);
}

}  // namespace morvane
