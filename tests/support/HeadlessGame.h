// Runs the real game without a window, one frame per step, with keys set
// straight into the input state. Draws are logged, not rasterized: tests
// follow the draw log.
#pragma once

#include <memory>
#include <vector>

#include "app/Game.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"

namespace morvane::test {

class HeadlessGame {
public:
    HeadlessGame() : game(platform) { logOnly(); }
    explicit HeadlessGame(Game::SceneFactory factory) : game(platform, std::move(factory)) { logOnly(); }

    // One frame; the log then holds only that frame's draws.
    void step() {
        log.clear();
        game.step();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    // Holds the buttons for one frame and lets them go before the next.
    void tap(int buttons) {
        press(buttons);
        step();
        release(buttons);
    }
    void press(int buttons) { game.input().setKey(true, buttons); }
    void release(int buttons) { game.input().setKey(false, buttons); }

    Scene& scene() { return game.scene(); }
    int slot(int imageIndex) const { return game.textures()[imageIndex]; }

    // Draws of this frame that used the given image.
    std::vector<DrawRecord> drawsOf(int imageIndex) const {
        std::vector<DrawRecord> found;
        for (const DrawRecord& record : log)
            if (record.slot == slot(imageIndex)) found.push_back(record);
        return found;
    }

    HeadlessPlatform platform;
    Game game;
    std::vector<DrawRecord> log;

private:
    void logOnly() {
        game.renderer().setDrawLog(&log);
        game.renderer().setRasterizing(false);
    }
};

}  // namespace morvane::test
