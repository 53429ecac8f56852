/*
 * Picks and makes the SDL renderer for the game's frame. readDriverReport gathers the forcing
 * variable, Mesa's software and Gallium settings, and whether a GPU device node exists;
 * choosePresenter turns that into software, accelerated, or "ask OpenGL". Asking makes an
 * accelerated renderer and, when it is an OpenGL one, keeps it only if presenterForOpenGl accepts
 * the driver's own renderer name. Every path that fails to make an accelerated renderer falls back
 * to the software one.
 */
#include "platform/SdlPresenter.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PresenterChoice.h"

namespace morvane {

namespace {

// An unset variable reads as an empty string, so unset and set-but-empty look alike to the report.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A missing or unreadable /dev/dri leaves the loop empty (the error is kept, not thrown), and the
// NVIDIA control node is then tried.
bool gpuDeviceNodeExists() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

DriverReport readDriverReport() {
    DriverReport report;
    report.forced = environment("MORVANE_PRESENTER");
    report.mesaAlwaysSoftware = environment("LIBGL_ALWAYS_SOFTWARE");
    report.galliumDriver = environment("GALLIUM_DRIVER");
    report.gpuDevicePresent = gpuDeviceNodeExists();
    // An unknown forced value is only reported; it stays in the report for choosePresenter to
    // weigh.
    if (forcedPresenterUnknown(report.forced))
        std::fprintf(stderr, "morvane: MORVANE_PRESENTER=%s is neither software nor accelerated; choosing itself\n",
                     report.forced.c_str());
    return report;
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // Otherwise SDL would hand the software renderer's picture to OpenGL to
    // show it, paying for OpenGL after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* createAcceleratedRenderer(SDL_Window* window, bool vsync) {
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
}

// The renderer's own OpenGL context is current right after it was made.
std::optional<std::string> openGlRendererName() {
    using GetString = const GLubyte* (*)(GLenum);
    // Looked up at run time through SDL; a missing function or a null name gives nullopt.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    if (name == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(name));
}

// A GPU may be there: OpenGL's own renderer name tells whether it is used.
SDL_Renderer* createAfterAskingOpenGl(SDL_Window* window, bool vsync) {
    SDL_Renderer* renderer = createAcceleratedRenderer(window, vsync);
    if (renderer == nullptr) return createSoftwareRenderer(window);
    SDL_RendererInfo info;
    const bool openGl =
        SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name).rfind("opengl", 0) == 0;
    if (!openGl) return renderer;  // another accelerated path, e.g. Direct3D or Metal
    if (presenterForOpenGl(openGlRendererName()) == Presenter::Accelerated) return renderer;
    SDL_DestroyRenderer(renderer);
    // The software renderer never asks for vsync.
    return createSoftwareRenderer(window);
}

}  // namespace

SDL_Renderer* createFrameRenderer(SDL_Window* window, bool vsync) {
    switch (choosePresenter(readDriverReport())) {
        case PresenterChoice::Software: return createSoftwareRenderer(window);
        case PresenterChoice::AskOpenGl: return createAfterAskingOpenGl(window, vsync);
        case PresenterChoice::Accelerated: break;
    }
    // Reached only for the Accelerated choice.
    SDL_Renderer* renderer = createAcceleratedRenderer(window, vsync);
    return renderer != nullptr ? renderer : createSoftwareRenderer(window);
}

}  // namespace morvane
