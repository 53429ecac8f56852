// The game's only door to the operating system. Everything above this layer is
// plain C++: the real game runs on SdlPlatform, tests and morvane-sim on
// HeadlessPlatform, and both drive the same Game step for step.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/SoundCue.h"

namespace morvane {

// The keys the game listens to: the eight button keys and Escape.
enum class Key { Up, Down, Left, Right, Z, X, C, V, Escape };

// Receives the key transitions that the platform collects between steps.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void onKey(Key key, bool down) = 0;
};

// One joystick read: axes in 0..65535 (centre near 32767), bit n of the mask
// is button n.
struct PadReading {
    int x = 32767;
    int y = 32767;
    std::uint32_t buttons = 0;
};

inline constexpr int kMaxPads = 4;
inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 240;

class Platform {
public:
    virtual ~Platform() = default;

    // Hands every waiting event to the listener; a close or an Escape release
    // becomes a quit request.
    virtual void pumpEvents(KeyListener& listener) = 0;
    virtual bool hasFocus() const = 0;
    virtual bool quitRequested() const = 0;
    virtual void requestQuit() = 0;

    // Milliseconds since some fixed moment; seeds the random generator.
    virtual std::uint32_t tickCount() const = 0;

    // Joysticks: how many ids the system supports, whether one answers, and a
    // read that may fail.
    virtual int padSlots() const = 0;
    virtual bool padAnswers(int id) const = 0;
    virtual std::optional<PadReading> readPad(int id) = 0;

    // Shows a finished 320x240 frame of 0xAARRGGBB pixels.
    virtual void present(const std::uint32_t* frame) = 0;

    // Sound. Requests never fail and never change the game; a platform
    // without sound ignores them. The music track loops until another is
    // asked for, and asking again for the playing track changes nothing; a
    // change fades over fadeFrames frames, the length of the screen fade it
    // goes with.
    virtual void playSound(const SoundCue& /*cue*/) {}
    virtual void playMusic(MusicTrack /*track*/, int /*fadeFrames*/) {}
};

}  // namespace morvane
