// Pause around a running game: while paused the scene is not updated at all,
// so every timer, the gravity, the play time and the versus clock stand
// still, and the last frame of play is shown dimmed under "PAUSE". Escape
// while a game's progress is at stake opens the same pause with a quit
// prompt: play on, go back to the title or quit the game (a second Escape
// quits). It opens on playing on, and the turn keys do nothing in its first
// half second, so that a player who hit Escape by mistake and keeps turning
// plays on. The game carries out the way out the player chose.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane {

class InputState;
class Platform;
class SpriteRenderer;

// The quit prompt's choices, in the order it lists them; as a way out taken,
// None and PlayOn both leave the game where it is.
enum class PauseExit { None, PlayOn, ToTitle, Quit };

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
    // The prompt's highlighted choice: play on, back to the title, or quit.
    PauseExit promptChoice() const { return promptChoice_; }

    // Frames at 60 Hz after the prompt opened in which A, B and C are not taken.
    static constexpr int kTurnKeysIgnoredFrames = 30;

private:
    void open(bool quitPrompt);
    void openPrompt();
    bool holdWhilePaused(int commands, int buttons);
    void answerPrompt(bool quit, bool resume, int buttons);
    void drawOverlay(SpriteRenderer& renderer, const int* textures, const Platform& platform, const InputState& input,
                     bool playsOn) const;
    void drawPrompt(SpriteRenderer& renderer, const int* textures, const Platform& platform,
                    const InputState& input) const;

    bool paused_ = false;
    bool quitPrompt_ = false;
    bool keepPending_ = false;  // the frame to keep is still in the renderer
    PauseExit promptChoice_ = PauseExit::PlayOn;
    int promptFrames_ = 0;  // frames the prompt has been open, counted up to the turn keys' wait
    PauseExit exit_ = PauseExit::None;
    std::vector<std::uint32_t> kept_;
};

}  // namespace morvane
