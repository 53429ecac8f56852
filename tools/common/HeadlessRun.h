// The real game on the headless platform, driven frame by frame from a key
// script, with the tick count advancing by a sixtieth of a second per frame.
// The runner and the benchmarks replay recorded games with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KeyScript.h"
#include "app/Game.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {

struct HeadlessRunOptions {
    int pads = 0;             // joysticks 0..pads-1 are present
    std::uint32_t ticks = 0;  // milliseconds reported at frame 1
    KeyScript script;
    Game::SceneFactory factory = makeScene;  // a replay runs a scene of its own
    std::string settingsPath = kSettingsPath;
};

class HeadlessRun {
public:
    explicit HeadlessRun(HeadlessRunOptions options);

    // Applies the script's events for the next frame and steps the game.
    // False when the game asked to quit before the step (nothing was run).
    bool stepFrame();

    int frame() const { return frame_; }  // frames stepped so far
    Game& game() { return *game_; }
    HeadlessPlatform& platform() { return platform_; }

private:
    void applyEvent(const KeyEvent& event);

    HeadlessRunOptions options_;
    HeadlessPlatform platform_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<KeyListener> keyboard_;
    std::array<PadReading, kMaxPads> pads_{};
    std::size_t nextEvent_ = 0;
    int frame_ = 0;
};

// Reads and parses a key script file; reports problems on stderr as
// "file:line: what".
std::optional<KeyScript> loadKeyScript(const std::string& path);

}  // namespace morvane
