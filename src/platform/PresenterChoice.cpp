#include "platform/PresenterChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane {

namespace {

// Renderer names of OpenGL implementations that draw on the CPU: Mesa's
// llvmpipe, softpipe and swrast (also under zink or in a virtual machine),
// and the software fallbacks of other systems.
constexpr std::array<std::string_view, 6> kSoftwareRendererNames = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic", "basic render driver"};

constexpr std::array<std::string_view, 3> kSoftwareGalliumDrivers = {"llvmpipe", "softpipe", "swrast"};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool forcedPresenterUnknown(std::string_view forced) {
    const std::string value = lowerCase(forced);
    return !value.empty() && value != "software" && value != "accelerated";
}

PresenterChoice choosePresenter(const DriverReport& report) {
    const std::string forced = lowerCase(report.forced);
    if (forced == "software") return PresenterChoice::Software;
    if (forced == "accelerated") return PresenterChoice::Accelerated;
    // Mesa told to draw on the CPU, or no GPU for it to use.
    const std::string alwaysSoftware = lowerCase(report.mesaAlwaysSoftware);
    if (!alwaysSoftware.empty() && alwaysSoftware != "0" && alwaysSoftware != "false") return PresenterChoice::Software;
    const std::string gallium = lowerCase(report.galliumDriver);
    if (std::find(kSoftwareGalliumDrivers.begin(), kSoftwareGalliumDrivers.end(), gallium) !=
        kSoftwareGalliumDrivers.end())
        return PresenterChoice::Software;
    if (!report.gpuDevicePresent) return PresenterChoice::Software;
    return PresenterChoice::AskOpenGl;
}

// A name the game does not know stays on the accelerated renderer, which is
// what SDL would have picked anyway.
Presenter presenterForOpenGl(const std::optional<std::string>& rendererName) {
    if (!rendererName) return Presenter::Software;
    const std::string name = lowerCase(*rendererName);
    for (std::string_view software : kSoftwareRendererNames)
        if (contains(name, software)) return Presenter::Software;
    return Presenter::Accelerated;
}

}  // namespace morvane
