// Watching a replay: the recorded game with "REPLAY" over it. Player 0's C
// switches between normal and four-times speed, D pauses and resumes, and A
// leaves; the recorded game's own input never comes from these buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/ReplayPlayer.h"

namespace morvane {

class InputState;

inline constexpr int kFastForwardSteps = 4;  // recorded frames per shown frame at the higher speed

class ReplayViewer {
public:
    ReplayViewer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                 const std::string& dataFolder);

    // One shown frame: reads the controls, steps the game (or not, when
    // paused) and draws the label. False once the game has ended or the
    // viewer asked to leave; that frame still shows the game.
    bool update(const InputState& controls);

    // The keys that work here, as the owner names them for the player, one
    // per line; drawn under the label on every shown frame.
    void setHintLine(std::string line) { hintLine_ = std::move(line); }

    bool fast() const { return fast_; }
    bool paused() const { return paused_; }
    ReplayPlayer& player() { return player_; }
    const ReplayPlayer& player() const { return player_; }

private:
    void stepGame();
    void drawLabel();

    ReplayPlayer player_;
    SpriteRenderer* renderer_;
    const int* textures_;
    std::vector<std::uint32_t> lastPicture_;  // shown again while paused, or while the recorded pause held the game
    bool fast_ = false;
    bool paused_ = false;
    std::string hintLine_;
};

// The viewer's hint lines from the names of the buttons C, D and A.
std::string replayHintLine(const std::string& fast, const std::string& pause, const std::string& leave);

}  // namespace morvane
