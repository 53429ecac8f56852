// The window settings as read at start, including files that give no usable zoom.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/WindowConfig.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

// One settings text and the window options it must give.
struct WindowCase {
    // With no file written, the path given to Settings::load does not exist.
    const char* file;  // nullptr: no file at all
    bool fullScreen;
    int zoom;
};

TEST(WindowConfig, ReadsFullScreenAndZoomWithZoomAtLeastOne) {
    // Traced: zoom 0 and -3 rise to 1, and 12 or 7000000 stay as they are. 99999999999 ends at the
    // int maximum rather than at a default, unlike a volume. FullScreen=7 is on and "yes" is off.
    // "2x" reads as 2.
    const WindowCase cases[] = {
        {nullptr, false, 1},
        {"[JoyPad1]\nPlayer=1\n", false, 1},
        {"[Window]\nFullScreen=0\nZoom=2\n", false, 2},
        {"[Window]\nFullScreen=1\nZoom=0\n", true, 1},
        {"[Window]\nFullScreen=7\nZoom=-3\n", true, 1},
        {"[Window]\nZoom=12\n", false, 12},
        {"[Window]\nZoom=7000000\n", false, 7000000},
        {"[Window]\nZoom=99999999999\n", false, 2147483647},
        {"[Window]\nFullScreen=yes\nZoom=2x\n", false, 2},
    };
    // A fresh folder for each case.
    for (const WindowCase& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("setting.ini");
        if (c.file != nullptr) std::ofstream(path) << c.file;
        const WindowOptions options = readWindowOptions(Settings::load(path));
        EXPECT_EQ(options.fullScreen, c.fullScreen) << (c.file ? c.file : "no file");
        EXPECT_EQ(options.zoom, c.zoom) << (c.file ? c.file : "no file");
    }
}

}  // namespace
}  // namespace morvane
