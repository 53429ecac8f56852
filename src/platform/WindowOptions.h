// How the game window is shown, as read from setting.ini at start.
#pragma once

namespace morvane {

struct WindowOptions {
    bool fullScreen = false;
    int zoom = 0;  // client area zoom * 320 x zoom * 240; below 1 means 1
};

}  // namespace morvane
