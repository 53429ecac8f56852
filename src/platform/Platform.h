// The game's only door to the operating system. Everything above this layer is
// plain C++: the real game runs on SdlPlatform, tests and morvane-sim on
// HeadlessPlatform, and both drive the same Game step for step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/SoundCue.h"
#include "platform/FrameChanges.h"
#include "platform/SoundOptions.h"
#include "platform/WindowOptions.h"

namespace morvane {

// What a key does in the game, whichever physical key is bound to it: the
// eight button keys of player 0 (named after their default keys), Escape,
// pause, the two extra confirm keys, and the second keyboard player's eight.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Z,
    X,
    C,
    V,
    Escape,
    Pause,
    Enter,
    Space,
    Up2,
    Down2,
    Left2,
    Right2,
    A2,
    B2,
    C2,
    D2,
};

// Receives the key transitions that the platform collects between steps.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void onKey(Key key, bool down) = 0;
    // A letter or digit typed on a key that does no game key's job, in upper
    // case, or '\b' for Backspace: names are typed with these.
    virtual void onTyped(char /*character*/) {}
};

// One joystick read: axes in 0..65535 (centre near 32767), bit n of the mask
// is button n. Hats add direction bits (BTN_UP..BTN_RIGHT). A device that SDL
// knows as a game controller also reports its named buttons already turned
// into the game's bits (D-pad, A B X Y, Start as CMD_PAUSE).
struct PadReading {
    int x = 32767;
    int y = 32767;
    std::uint32_t buttons = 0;
    int hatDirections = 0;
    bool controller = false;
    int controllerBits = 0;
};

inline constexpr int kMaxPads = 4;

// The name of the key that does a game key's job when nothing is moved.
std::string defaultKeyName(Key key);

class Platform {
public:
    virtual ~Platform() = default;

    // Hands every waiting key event to the listener (Escape included: the
    // game decides what it means); closing the window becomes a quit request.
    virtual void pumpEvents(KeyListener& listener) = 0;
    virtual bool hasFocus() const = 0;
    virtual bool quitRequested() const = 0;
    virtual void requestQuit() = 0;

    // Milliseconds since some fixed moment; seeds the random generator.
    virtual std::uint32_t tickCount() const = 0;

    // Joysticks: how many ids the system supports, whether one answers, and a
    // read that may fail. The generation changes whenever a pad is plugged in
    // or out, so the input state knows when to look again.
    virtual int padSlots() const = 0;
    virtual int padGeneration() const { return 0; }
    virtual bool padAnswers(int id) const = 0;
    virtual std::optional<PadReading> readPad(int id) = 0;

    // Hands over a finished 320x240 frame of 0xAARRGGBB pixels, once per
    // step; only the tiles named in changes differ from the frame handed over
    // before. A platform shows nothing new when nothing changed, unless its
    // window needs painting again anyway.
    virtual void present(const std::uint32_t* frame, const FrameChanges& changes) = 0;
    // Whether the last present put a picture on the screen (and so, with
    // vsync, waited for the display's retrace).
    virtual bool lastFrameShown() const { return true; }

    // Sound. Requests never fail and never change the game; a platform
    // without sound ignores them. The music track loops until another is
    // asked for, and asking again for the playing track changes nothing; a
    // change fades over fadeFrames frames, the length of the screen fade it
    // goes with.
    virtual void playSound(const SoundCue& /*cue*/) {}
    virtual void playMusic(MusicTrack /*track*/, int /*fadeFrames*/) {}

    // Settings changed while the game runs (the options screen), applied at
    // once. A platform without keys, window or sound accepts and ignores them.
    virtual void setVolumes(const SoundOptions& /*volumes*/) {}
    // A window at the zoom, or the desktop's full screen; a zoom larger than
    // the desktop allows is reduced to largestZoom().
    virtual void setWindow(const WindowOptions& /*window*/) {}
    virtual int largestZoom() const { return 1; }

    // Moves a key's job to the physical key (scancode); on refusal nothing
    // changes and the reason comes back. Escape, Enter and Space never move,
    // and a key already doing another job is not shared.
    virtual std::optional<std::string> bindKey(Key /*key*/, int /*scancode*/) {
        return std::string("keys cannot be moved here");
    }
    virtual void restoreDefaultKeys() {}
    // The physical key doing a job, 0 for none.
    virtual int boundScancode(Key /*key*/) const { return 0; }
    // The newest physical key pressed since the last call, bound or not (0
    // for none): what the player pressed to bind.
    virtual int takeKeyPress() { return 0; }
    // Whether the player has turned all sound off (the M key).
    virtual bool soundMuted() const { return false; }

    // ---- Key names, for the hints on screen ----
    // The name of the keyboard key that does a game key's job, in upper case
    // as the hints print it ("Z", "LEFT", "RETURN"). The real platform names
    // the key bound in setting.ini; others name the default keys. Hints reach
    // this through buttonName (input/ButtonNames.h), which names a pad's
    // button instead when a pad pressed last.
    virtual std::string keyName(Key key) const { return defaultKeyName(key); }
};

}  // namespace morvane
