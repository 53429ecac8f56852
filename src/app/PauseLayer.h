// Pause around a running game: while paused the scene is not updated at all,
// so every timer, the gravity, the play time and the versus clock stand
// still, and the last frame of play is shown dimmed under "PAUSE". Escape
// while a game's progress is at stake opens the same pause with a quit
// prompt: quit the game or go back to the title (a second Escape quits), or
// play on. The game carries out the way out the player chose.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane {

class InputState;
class Platform;
class SpriteRenderer;

// Where the player chose to go from the quit prompt.
enum class PauseExit { None, ToTitle, Quit };

class PauseLayer {
public:
    // Decides, after the input update and before the scene's, whether the
    // scene stands still this frame. The frame that resumes still stands
    // still (without the overlay), so the key that resumed never reaches play.
    // Pause opens only in a running scene, the quit prompt in any scene that
    // guards progress.
    bool holdsScene(bool sceneRunning, bool sceneGuarded, const InputState& input);

    // The way out chosen in this frame's hold, once; the pause has closed
    // when it is the title.
    PauseExit takeExit();

    // Pauses at once, as when the window loses the focus.
    void pause() { open(false); }

    // Draws the frame of play kept at the pause, with the overlay while
    // paused. The first draw after the pause opened keeps that frame: the
    // renderer still holds it, as the step has not begun a new one.
    // `playsOn`: the scene goes on under the prompt, which then says so.
    void draw(SpriteRenderer& renderer, const int* textures, const Platform& platform, const InputState& input,
              bool playsOn = false);

    bool paused() const { return paused_; }
    bool quitPrompt() const { return quitPrompt_; }
    // The prompt's highlighted way out: quit the game, or back to the title.
    PauseExit promptChoice() const { return promptChoice_; }

private:
    void open(bool quitPrompt);
    bool holdWhilePaused(int commands, int buttons);
    void answerPrompt(bool quit, bool resume, int buttons);
    void drawOverlay(SpriteRenderer& renderer, const int* textures, const Platform& platform, const InputState& input,
                     bool playsOn) const;
    void drawPrompt(SpriteRenderer& renderer, const int* textures, const Platform& platform,
                    const InputState& input) const;

    bool paused_ = false;
    bool quitPrompt_ = false;
    bool keepPending_ = false;  // the frame to keep is still in the renderer
    PauseExit promptChoice_ = PauseExit::Quit;
    PauseExit exit_ = PauseExit::None;
    std::vector<std::uint32_t> kept_;
};

}  // namespace morvane
