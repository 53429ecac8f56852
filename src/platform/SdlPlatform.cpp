#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <optional>
#include <stdexcept>

#include "platform/SdlPresenter.h"

namespace morvane {

namespace {

constexpr int kAxisOffset = 32768;  // SDL axes run -32768..32767; the game expects 0..65535
constexpr int kMaxButtons = 32;

std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_z: return Key::Z;
        case SDLK_x: return Key::X;
        case SDLK_c: return Key::C;
        case SDLK_v: return Key::V;
        case SDLK_ESCAPE: return Key::Escape;
        default: return std::nullopt;
    }
}

// Vsync alone keeps time only where the display really runs at 60 Hz.
bool displayRunsAt60Hz() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlPlatform::SdlPlatform(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) fail("cannot start SDL");
    createWindow(options);
    openJoysticks();
}

SdlPlatform::~SdlPlatform() {
    for (SDL_Joystick* joystick : joysticks_)
        if (joystick != nullptr) SDL_JoystickClose(joystick);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPlatform::createWindow(const WindowOptions& options) {
    const int zoom = options.zoom;
    const Uint32 flags = options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ = SDL_CreateWindow("Morvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, zoom * kFrameWidth,
                               zoom * kFrameHeight, flags);
    if (window_ == nullptr) fail("cannot open the window");
    if (options.fullScreen) SDL_ShowCursor(SDL_DISABLE);

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    vsyncPaces_ = displayRunsAt60Hz();
    renderer_ = createFrameRenderer(window_, vsyncPaces_);
    if (renderer_ == nullptr) fail("cannot draw into the window");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0)
        vsyncPaces_ = false;
    // Letterboxes the 4:3 frame on any window or screen shape.
    SDL_RenderSetLogicalSize(renderer_, kFrameWidth, kFrameHeight);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight);
    if (texture_ == nullptr) fail("cannot create the frame texture");
}

void SdlPlatform::openJoysticks() {
    const int count = SDL_NumJoysticks();
    for (int id = 0; id < kMaxPads && id < count; ++id) joysticks_[id] = SDL_JoystickOpen(id);
}

void SdlPlatform::pumpEvents(KeyListener& listener) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const std::optional<Key> key = keyFor(event.key.keysym.sym);
            if (!key) continue;
            const bool down = event.type == SDL_KEYDOWN;
            // Escape ends the game when it is let go, not when it goes down.
            if (*key == Key::Escape) {
                if (!down) quit_ = true;
            } else {
                listener.onKey(*key, down);
            }
        }
    }
}

bool SdlPlatform::hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

std::uint32_t SdlPlatform::tickCount() const { return SDL_GetTicks(); }

int SdlPlatform::padSlots() const { return kMaxPads; }

bool SdlPlatform::padAnswers(int id) const {
    return id >= 0 && id < kMaxPads && joysticks_[id] != nullptr && SDL_JoystickGetAttached(joysticks_[id]);
}

std::optional<PadReading> SdlPlatform::readPad(int id) {
    if (!padAnswers(id)) return std::nullopt;
    SDL_Joystick* joystick = joysticks_[id];
    PadReading reading;
    reading.x = SDL_JoystickGetAxis(joystick, 0) + kAxisOffset;
    reading.y = SDL_JoystickGetAxis(joystick, 1) + kAxisOffset;
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < buttons && b < kMaxButtons; ++b)
        if (SDL_JoystickGetButton(joystick, b) != 0) reading.buttons |= 1u << b;
    return reading;
}

void SdlPlatform::present(const std::uint32_t* frame) {
    SDL_UpdateTexture(texture_, nullptr, frame, kFrameWidth * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace morvane
