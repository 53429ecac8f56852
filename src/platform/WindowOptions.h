// How the game window is shown, as read from setting.ini at start.
#pragma once

namespace morvane {

struct WindowOptions {
    bool fullScreen = false;
    int zoom = 1;  // window of zoom * 320 x zoom * 240 pixels, 1 or more
};

}  // namespace morvane
