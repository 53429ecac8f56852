// A preload library that plays a key script into the unmodified game running
// in a real window, so bench/measure-game.py can measure whole scenes (a
// single-player game, a four-player versus round) from outside the process.
// It stands in for SDL's joystick calls with the script's pads, adds the
// script's key presses to the event queue, and reports the script's tick
// count; frames are counted by the game's passes over its event queue (one a
// step, while the window has the focus; a frame where nothing changed is not
// presented), so frame n's events arrive before its step exactly as in
// morvane-sim.
//   LD_PRELOAD=libmorvane-scripted-input.so MORVANE_SCRIPT_KEYS=FILE
//   [MORVANE_SCRIPT_PADS=N] [MORVANE_SCRIPT_TICKS=MS] morvane
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KeyScript.h"

namespace {

using morvane::Key;
using morvane::KeyEvent;

constexpr int kMaxPads = 4;
constexpr int kButtons = 32;

struct FakePad {
    Sint16 x = 0;
    Sint16 y = 0;
    std::uint32_t buttons = 0;
};

struct Script {
    std::vector<KeyEvent> events;
    std::size_t nextPadEvent = 0;
    std::size_t nextKeyEvent = 0;
    int pads = 0;
    bool ticksGiven = false;
    Uint32 ticks = 0;
    std::array<FakePad, kMaxPads> padState{};
    std::int64_t frame = 0;    // the frame being stepped, counted from 1 (0 before the first)
    bool queueEmptied = true;  // the last look at the event queue found it empty
};

Script loadScript() {
    Script script;
    const char* path = std::getenv("MORVANE_SCRIPT_KEYS");
    if (path != nullptr) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        morvane::ScriptError error;
        if (const std::optional<morvane::KeyScript> parsed = morvane::parseKeyScript(text.str(), error)) {
            script.events = parsed->events;
        } else {
            std::fprintf(stderr, "%s:%d: %s\n", path, error.line, error.message.c_str());
        }
        std::stable_sort(script.events.begin(), script.events.end(),
                         [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    }
    if (const char* pads = std::getenv("MORVANE_SCRIPT_PADS")) script.pads = std::clamp(std::atoi(pads), 0, kMaxPads);
    if (const char* ticks = std::getenv("MORVANE_SCRIPT_TICKS")) {
        script.ticksGiven = true;
        script.ticks = static_cast<Uint32>(std::strtoul(ticks, nullptr, 10));
    }
    return script;
}

Script& script() {
    static Script loaded = loadScript();
    return loaded;
}

// The frame whose events are being read or whose step is under way.
int nextFrame() { return static_cast<int>(std::max<std::int64_t>(script().frame, 1)); }

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int padIndex(SDL_Joystick* joystick) {
    const auto address = reinterpret_cast<std::uintptr_t>(joystick);
    const auto first = reinterpret_cast<std::uintptr_t>(script().padState.data());
    const std::uintptr_t offset = address - first;
    if (address < first || offset >= sizeof(FakePad) * kMaxPads) return -1;
    return static_cast<int>(offset / sizeof(FakePad));
}

void applyPadEvent(const KeyEvent& event) {
    FakePad& pad = script().padState[static_cast<std::size_t>(event.pad)];
    if (event.padButton >= 0) {
        const std::uint32_t bit = 1u << event.padButton;
        pad.buttons = event.down ? (pad.buttons | bit) : (pad.buttons & ~bit);
    } else if (event.key == Key::Up || event.key == Key::Down) {
        pad.y = !event.down ? 0 : (event.key == Key::Up ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX);
    } else {
        pad.x = !event.down ? 0 : (event.key == Key::Left ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX);
    }
}

// Pad events up to the coming frame, however often the game reads.
FakePad& padFor(SDL_Joystick* joystick) {
    Script& s = script();
    for (; s.nextPadEvent < s.events.size() && s.events[s.nextPadEvent].frame <= nextFrame(); ++s.nextPadEvent)
        if (s.events[s.nextPadEvent].pad >= 0 && s.events[s.nextPadEvent].pad < s.pads)
            applyPadEvent(s.events[s.nextPadEvent]);
    return s.padState[static_cast<std::size_t>(padIndex(joystick))];
}

// The default key of each game key, by its place on the keyboard.
SDL_Scancode scancodeFor(Key key) {
    switch (key) {
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Z: return SDL_SCANCODE_Z;
        case Key::X: return SDL_SCANCODE_X;
        case Key::C: return SDL_SCANCODE_C;
        case Key::V: return SDL_SCANCODE_V;
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::Pause: return SDL_SCANCODE_P;
        case Key::Enter: return SDL_SCANCODE_RETURN;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Up2: return SDL_SCANCODE_W;
        case Key::Down2: return SDL_SCANCODE_S;
        case Key::Left2: return SDL_SCANCODE_A;
        case Key::Right2: return SDL_SCANCODE_D;
        case Key::A2: return SDL_SCANCODE_F;
        case Key::B2: return SDL_SCANCODE_G;
        case Key::C2: return SDL_SCANCODE_H;
        case Key::D2: return SDL_SCANCODE_J;
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The next keyboard event of the coming frame, if any is left.
bool nextKeyEvent(SDL_Event* event) {
    Script& s = script();
    while (s.nextKeyEvent < s.events.size() && s.events[s.nextKeyEvent].frame <= nextFrame()) {
        const KeyEvent& key = s.events[s.nextKeyEvent++];
        if (key.pad >= 0) continue;
        SDL_zerop(event);
        event->type = key.down ? SDL_KEYDOWN : SDL_KEYUP;
        event->key.state = key.down ? SDL_PRESSED : SDL_RELEASED;
        event->key.keysym.scancode = scancodeFor(key.key);
        event->key.keysym.sym = SDL_GetKeyFromScancode(event->key.keysym.scancode);
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

// The game reads the queue until it is empty once before every step: the
// first read after an empty one begins the next frame.
int SDL_PollEvent(SDL_Event* event) {
    static const auto pollEvent = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    Script& s = script();
    if (s.queueEmptied) ++s.frame;
    s.queueEmptied = false;
    if (pollEvent(event) != 0) return 1;
    if (event != nullptr && nextKeyEvent(event)) return 1;
    s.queueEmptied = true;
    return 0;
}

Uint32 SDL_GetTicks(void) {
    static const auto getTicks = real<Uint32 (*)()>("SDL_GetTicks");
    const Script& s = script();
    if (!s.ticksGiven) return getTicks();
    return s.ticks + static_cast<Uint32>((nextFrame() - 1) * 1000 / 60);
}

int SDL_NumJoysticks(void) { return script().pads; }

// The game keeps its pads by instance; the script's pads are their own indices.
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int id) { return id >= 0 && id < script().pads ? id : -1; }

SDL_Joystick* SDL_JoystickOpen(int id) {
    if (id < 0 || id >= script().pads) return nullptr;
    return reinterpret_cast<SDL_Joystick*>(&script().padState[static_cast<std::size_t>(id)]);
}

void SDL_JoystickClose(SDL_Joystick*) {}

SDL_bool SDL_JoystickGetAttached(SDL_Joystick* joystick) { return padIndex(joystick) >= 0 ? SDL_TRUE : SDL_FALSE; }

SDL_bool SDL_IsGameController(int) { return SDL_FALSE; }

int SDL_JoystickNumButtons(SDL_Joystick*) { return kButtons; }

int SDL_JoystickNumHats(SDL_Joystick*) { return 0; }

Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis) {
    const FakePad& pad = padFor(joystick);
    return axis == 0 ? pad.x : axis == 1 ? pad.y : 0;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button) {
    if (button < 0 || button >= kButtons) return 0;
    return (padFor(joystick).buttons >> button) & 1u;
}

}  // extern "C"
