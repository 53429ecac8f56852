// Makes the SDL renderer that shows the game's frame in the window: the
// accelerated one or SDL's software one, as PresenterChoice picks for this
// machine, or as MORVANE_PRESENTER=software|accelerated forces.
#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace morvane {

// Nullptr when no renderer at all can be made (SDL_GetError says why).
// Vsync is asked for only from the accelerated renderer.
SDL_Renderer* createFrameRenderer(SDL_Window* window, bool vsync);

}  // namespace morvane
