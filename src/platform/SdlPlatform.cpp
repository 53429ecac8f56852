#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/Buttons.h"

#include "platform/ControllerMappings.h"
#include "platform/SdlPresenter.h"

namespace morvane {

namespace {

constexpr int kAxisOffset = 32768;  // SDL axes run -32768..32767; the game expects 0..65535
constexpr int kMaxButtons = 32;
constexpr const char* kControllerMappingsFile = "gamecontrollerdb.txt";
constexpr SDL_Keycode kMuteKey = SDLK_m;  // mutes and unmutes all sound

// A game controller's named buttons as the game's bits.
constexpr std::pair<SDL_GameControllerButton, int> kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, BTN_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, BTN_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, BTN_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BTN_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, BTN_A},
    {SDL_CONTROLLER_BUTTON_B, BTN_B},
    {SDL_CONTROLLER_BUTTON_X, BTN_C},
    {SDL_CONTROLLER_BUTTON_Y, BTN_D},
    {SDL_CONTROLLER_BUTTON_START, CMD_PAUSE},
};

int controllerBit(int button) {
    for (const auto& [named, bit] : kControllerButtons)
        if (named == button) return bit;
    return 0;
}

// Letters and digits in upper case, Backspace as '\b'; nothing for others.
char typedCharacter(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<char>('0' + (sym - SDLK_0));
    if (sym == SDLK_BACKSPACE) return '\b';
    return '\0';
}

int hatBits(Uint8 hat) {
    int bits = 0;
    if ((hat & SDL_HAT_UP) != 0) bits |= BTN_UP;
    if ((hat & SDL_HAT_DOWN) != 0) bits |= BTN_DOWN;
    if ((hat & SDL_HAT_LEFT) != 0) bits |= BTN_LEFT;
    if ((hat & SDL_HAT_RIGHT) != 0) bits |= BTN_RIGHT;
    return bits;
}

// Vsync alone keeps time only where the display really runs at 60 Hz.
bool displayRunsAt60Hz() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// SDL falls back to drivers that draw nowhere when no display answers; the
// game would then run unseen and never end. They stay usable when asked for
// by name.
void requireDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool drawsNowhere =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!drawsNowhere || (chosen != nullptr && chosen[0] != '\0')) return;
    SDL_Quit();
    throw std::runtime_error(
        "no display to open the window on (is DISPLAY or WAYLAND_DISPLAY set?); "
        "SDL_VIDEODRIVER chooses a video driver by name");
}

// The largest zoom whose window (with its frame) fits the desktop's usable
// area; a window bigger than the screen could not be seen whole.
int fittedZoom(int zoom) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return zoomThatFits(zoom, kFrameWidth, kFrameHeight);
    return zoomThatFits(zoom, usable.w, usable.h);
}

// SDL would read a file of any size whole; ours stops at a sensible bound.
void addControllerMappings(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = readControllerMappings(path, problem);
    if (!problem.empty()) std::fprintf(stderr, "morvane: %s\n", problem.c_str());
    if (text) SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text->data(), static_cast<int>(text->size())), 1);
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// The window's icon from the run folder; without the file the window simply
// has none. Black is clear, as in every image of the game.
void setWindowIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_LoadBMP("./image/icon.bmp");
    if (icon == nullptr) return;
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

SdlPlatform::SdlPlatform(const WindowOptions& options, KeyBindings keys, const SoundOptions& sound)
    : keys_(std::move(keys)) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) fail("cannot start SDL");
    requireDisplay();
    createWindow(options);
    loadControllerMappings();
    // Devices present at start take the slots in SDL's order; the "added"
    // events SDL then sends for them find them open already.
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) openPad(device);
    // Last, once every other part of SDL is up: the sound loads on a thread
    // of its own from here on, beside the frames.
    audio_ = std::make_unique<SdlAudio>(sound);
}

SdlPlatform::~SdlPlatform() {
    audio_.reset();
    for (PadSlot& pad : pads_) closePad(pad.instance);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPlatform::createWindow(const WindowOptions& options) {
    const int zoom = options.fullScreen ? 1 : fittedZoom(options.zoom);
    const Uint32 flags = options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow("Morvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, zoom * kFrameWidth,
                               zoom * kFrameHeight, flags);
    if (window_ == nullptr) fail("cannot open the window");
    setWindowIcon(window_);
    SDL_SetWindowMinimumSize(window_, kFrameWidth, kFrameHeight);

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    vsyncPaces_ = displayRunsAt60Hz();
    renderer_ = createFrameRenderer(window_, vsyncPaces_);
    if (renderer_ == nullptr) fail("cannot draw into the window");
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    if (!known || (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0) vsyncPaces_ = false;
    softwareRenderer_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Letterboxes the 4:3 frame on any window or screen shape. A window that
    // the player resizes shows whole multiples of the frame, so every game
    // pixel stays the same size; the full screen fills its height.
    SDL_RenderSetLogicalSize(renderer_, kFrameWidth, kFrameHeight);
    showFullScreen(options.fullScreen);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight);
    if (texture_ == nullptr) fail("cannot create the frame texture");
}

// The mouse pointer has no use in the game and would sit over the full
// screen; a window keeps it for the desktop's sake.
void SdlPlatform::showFullScreen(bool fullScreen) {
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_RenderSetIntegerScale(renderer_, fullScreen ? SDL_FALSE : SDL_TRUE);
}

// Leaving the full screen first: SDL sizes a window only when it is one. In
// a web page the page sizes the canvas by whole multiples of the frame, so
// only the full screen is the game's to choose; the browser grants it at the
// next key press.
void SdlPlatform::setWindow(const WindowOptions& window) {
#ifdef __EMSCRIPTEN__
    SDL_SetWindowFullscreen(window_, window.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#else
    if (window.fullScreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        const int zoom = fittedZoom(window.zoom);
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, zoom * kFrameWidth, zoom * kFrameHeight);
        keepOnScreen();
    }
#endif
    showFullScreen(window.fullScreen);
    repaintDue_ = true;
}

// A window grows from its top-left corner, and a larger zoom may take it
// past the desktop's edge: it moves back inside the usable area.
void SdlPlatform::keepOnScreen() {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    const int fittedX = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - width));
    const int fittedY = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - height));
    if (fittedX != x || fittedY != y) SDL_SetWindowPosition(window_, fittedX, fittedY);
}

// A page offers one size, its own, beside the full screen. Asking the
// desktop is a round trip to the display server, and a menu asks every
// frame: the answer is kept until a display or the window changes.
int SdlPlatform::largestZoom() const {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    if (largestZoom_ == 0) largestZoom_ = fittedZoom(INT_MAX);
    return largestZoom_;
#endif
}

// SDL knows many controllers already; a gamecontrollerdb.txt in the game's
// folder, or beside the program, adds more.
void SdlPlatform::loadControllerMappings() {
    addControllerMappings(kControllerMappingsFile);
    if (char* base = SDL_GetBasePath()) {
        addControllerMappings(std::string(base) + kControllerMappingsFile);
        SDL_free(base);
    }
}

void SdlPlatform::openPad(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || padWithInstance(instance) != nullptr) return;
    PadSlot* free = padWithInstance(-1);
    if (free == nullptr) return;
    PadSlot pad;
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller != nullptr) pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
    } else {
        pad.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (pad.joystick == nullptr) return;
    pad.instance = instance;
    *free = pad;
    ++padGeneration_;
}

void SdlPlatform::closePad(std::int32_t instance) {
    PadSlot* pad = instance < 0 ? nullptr : padWithInstance(instance);
    if (pad == nullptr) return;
    if (pad->controller != nullptr) {
        SDL_GameControllerClose(pad->controller);
    } else {
        SDL_JoystickClose(pad->joystick);
    }
    *pad = PadSlot{};
    ++padGeneration_;
}

SdlPlatform::PadSlot* SdlPlatform::padWithInstance(std::int32_t instance) {
    for (PadSlot& pad : pads_)
        if (pad.instance == instance) return &pad;
    return nullptr;
}

void SdlPlatform::handlePadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED: openPad(event.jdevice.which); break;
        case SDL_JOYDEVICEREMOVED: closePad(event.jdevice.which); break;
        case SDL_JOYBUTTONDOWN:
            if (PadSlot* pad = padWithInstance(event.jbutton.which);
                pad != nullptr && event.jbutton.button < kMaxButtons)
                pad->latchedButtons |= 1u << event.jbutton.button;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (PadSlot* pad = padWithInstance(event.cbutton.which))
                pad->latchedControllerBits |= controllerBit(event.cbutton.button);
            break;
        default: break;
    }
}

void SdlPlatform::pumpEvents(KeyListener& listener) {
    audio_->update();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == kMuteKey) {
            if (event.key.repeat == 0) audio_->toggleMute();
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            handleKeyEvent(event, listener);
        } else if (event.type == SDL_WINDOWEVENT || event.type == SDL_DISPLAYEVENT ||
                   event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            handleWindowEvent(event);
        } else {
            handlePadEvent(event);
        }
    }
}

// The system's own repeats of a held key change nothing. Every press is noted
// for the options' key binding. A key that does no
// game key's job types its letter or digit, by the layout's meaning of it.
void SdlPlatform::handleKeyEvent(const SDL_Event& event, KeyListener& listener) {
    if (event.key.repeat != 0) return;
    if (event.type == SDL_KEYDOWN) keyPress_ = event.key.keysym.scancode;
    if (const std::optional<Key> key = keys_.keyFor(event.key.keysym.scancode)) {
        listener.onKey(*key, event.type == SDL_KEYDOWN);
        return;
    }
    if (event.type != SDL_KEYDOWN) return;
    if (const char typed = typedCharacter(event.key.keysym.sym); typed != '\0') listener.onTyped(typed);
}

// Whatever may have spoilt or stretched the window's picture, or changed how
// the system draws it, makes the next frame go to the screen whole.
void SdlPlatform::handleWindowEvent(const SDL_Event& event) {
    largestZoom_ = 0;
    if (event.type != SDL_WINDOWEVENT) {
        repaintDue_ = true;
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: repaintDue_ = true; break;
        default: break;
    }
}

std::string SdlPlatform::keyName(Key key) const {
    const int scancode = keys_.scancodeFor(key);
    const char* name = scancode == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    if (name == nullptr || name[0] == '\0') return defaultKeyName(key);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool SdlPlatform::hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

std::uint32_t SdlPlatform::tickCount() const { return SDL_GetTicks(); }

int SdlPlatform::padSlots() const { return kMaxPads; }

bool SdlPlatform::padAnswers(int id) const {
    return id >= 0 && id < kMaxPads && pads_[id].joystick != nullptr && SDL_JoystickGetAttached(pads_[id].joystick);
}

std::optional<PadReading> SdlPlatform::readPad(int id) {
    if (!padAnswers(id)) return std::nullopt;
    PadSlot& pad = pads_[id];
    SDL_Joystick* joystick = pad.joystick;
    PadReading reading;
    if (pad.controller != nullptr) {
        reading.controller = true;
        reading.x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX) + kAxisOffset;
        reading.y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY) + kAxisOffset;
        for (const auto& [button, bit] : kControllerButtons)
            if (SDL_GameControllerGetButton(pad.controller, button) != 0) reading.controllerBits |= bit;
        reading.controllerBits |= pad.latchedControllerBits;
    } else {
        reading.x = SDL_JoystickGetAxis(joystick, 0) + kAxisOffset;
        reading.y = SDL_JoystickGetAxis(joystick, 1) + kAxisOffset;
        const int hats = SDL_JoystickNumHats(joystick);
        for (int h = 0; h < hats; ++h) reading.hatDirections |= hatBits(SDL_JoystickGetHat(joystick, h));
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < buttons && b < kMaxButtons; ++b)
        if (SDL_JoystickGetButton(joystick, b) != 0) reading.buttons |= 1u << b;
    reading.buttons |= pad.latchedButtons;
    pad.latchedButtons = 0;
    pad.latchedControllerBits = 0;
    return reading;
}

// A frame where nothing changed costs neither the copy to the window nor the
// present; the texture keeps the frame shown last, so a repaint needs only
// the bands that changed since. Pacing does not depend on it: the pacer
// waits for a frame that was not shown as vsync would have.
void SdlPlatform::present(const std::uint32_t* frame, const FrameChanges& changes) {
    lastFrameShown_ = repaintDue_ || changes.any();
    if (!lastFrameShown_) return;
    constexpr int pitch = kFrameWidth * static_cast<int>(sizeof(std::uint32_t));
    const bool partly = !repaintDue_ && keepsWindowPicture();
    forEachChangedBand(repaintDue_ ? FrameChanges::whole() : changes, [&](int top, int bottom) {
        const SDL_Rect band{0, top, kFrameWidth, bottom - top};
        SDL_UpdateTexture(texture_, &band, frame + static_cast<std::ptrdiff_t>(top) * kFrameWidth, pitch);
        if (partly) SDL_RenderCopy(renderer_, texture_, &band, &band);
    });
    frameSent_ = true;
    if (partly) {
        SDL_RenderPresent(renderer_);
    } else {
        show();
    }
}

// SDL's software renderer draws straight into the window's own picture,
// which stays as it was between presents; the changed bands alone then need
// scaling into it, at a whole-number scale where they land exactly as in a
// copy of the whole frame. A GPU's back buffer is undefined after a present.
bool SdlPlatform::keepsWindowPicture() const {
    if (!softwareRenderer_) return false;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    return scaleX >= 1 && scaleY >= 1 && scaleX == static_cast<float>(static_cast<int>(scaleX)) &&
           scaleY == static_cast<float>(static_cast<int>(scaleY));
}

void SdlPlatform::repaintIfDue() {
    if (repaintDue_ && frameSent_) show();
}

void SdlPlatform::show() {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    repaintDue_ = false;
}

}  // namespace morvane
