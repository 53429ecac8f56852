// Pause around a running game: while paused the scene is not updated at all,
// so every timer, the gravity, the play time and the versus clock stand
// still, and the last frame of play is shown dimmed under "PAUSE". Escape in
// play opens the same pause with a quit prompt; a second Escape quits.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane {

class InputState;
class Platform;
class SpriteRenderer;

class PauseLayer {
public:
    // Decides, after the input update and before the scene's, whether the
    // scene stands still this frame. The frame that resumes still stands
    // still (without the overlay), so the key that resumed never reaches play.
    bool holdsScene(bool sceneRunning, const InputState& input, Platform& platform);

    // Pauses at once, as when the window loses the focus.
    void pause() { open(false); }

    // Draws the frame of play kept at the pause, with the overlay while
    // paused. The first draw after the pause opened keeps that frame: the
    // renderer still holds it, as the step has not begun a new one.
    void draw(SpriteRenderer& renderer, const int* textures);

    bool paused() const { return paused_; }
    bool quitPrompt() const { return quitPrompt_; }

private:
    void open(bool quitPrompt);
    bool holdWhilePaused(int commands, int buttons, Platform& platform);
    void drawOverlay(SpriteRenderer& renderer, const int* textures) const;

    bool paused_ = false;
    bool quitPrompt_ = false;
    bool keepPending_ = false;  // the frame to keep is still in the renderer
    std::vector<std::uint32_t> kept_;
};

}  // namespace morvane
