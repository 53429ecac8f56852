// Which way the platform shows the finished frame on this machine. SDL's
// accelerated renderer is the cheap one on a real GPU; where OpenGL itself
// runs on the CPU (llvmpipe, softpipe, swrast) or is missing, SDL's software
// renderer costs a fraction of it in time, start-up and memory. Asking OpenGL
// for its renderer's name costs as much as using it, so the machine's own
// signs decide first and OpenGL is asked only when a GPU may be there. Pure
// decisions, so each kind of driver report can be tested without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class Presenter { Accelerated, Software };

// What is known before OpenGL is touched.
struct DriverReport {
    std::string forced;              // MORVANE_PRESENTER: "software", "accelerated" or empty
    std::string mesaAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
    std::string galliumDriver;       // GALLIUM_DRIVER
    bool gpuDevicePresent = false;   // a GPU device node (/dev/dri/card*, /dev/dri/renderD*, /dev/nvidia*)
};

enum class PresenterChoice { Accelerated, Software, AskOpenGl };

PresenterChoice choosePresenter(const DriverReport& report);

// After asking: the name OpenGL gives its renderer, or nothing when no
// OpenGL renderer could be made.
Presenter presenterForOpenGl(const std::optional<std::string>& rendererName);

// True for a forced value the game does not know (it then chooses itself).
bool forcedPresenterUnknown(std::string_view forced);

}  // namespace morvane
