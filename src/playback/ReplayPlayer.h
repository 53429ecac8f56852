// Plays a recorded game on the game's renderer. It has a scene, an input
// state and a random generator of its own, so the running game is untouched
// and the recorded one steps exactly as it was played.
#pragma once

#include <memory>
#include <string>

#include "core/Random.h"
#include "input/InputState.h"
#include "playback/PlaybackPlatform.h"
#include "replay/Replay.h"
#include "scene/Scene.h"

namespace morvane {

class SpriteRenderer;

class ReplayPlayer {
public:
    // The replay is shared, never copied: a long one is large.
    ReplayPlayer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                 const std::string& dataFolder);
    // The scene holds pointers to the members: a player stays where it was built.
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // One recorded frame; nothing once the game has ended. False when the
    // pause held the game in that frame: the scene neither stepped nor drew.
    bool step();

    // The recorded frames have run and the game has shown its end.
    bool ended() const { return ended_; }
    // What the playback came to, in the same terms as the recording's header.
    ReplayKind playedKind() const;
    ReplayOutcome outcome() const;

    const Replay& replay() const { return *replay_; }
    Scene& scene() { return *scene_; }
    int framesPlayed() const { return framesPlayed_; }

private:
    bool recordingStartsNow() const;
    bool playBackFrame();
    bool gameOver() const;

    std::shared_ptr<const Replay> replay_;
    PlaybackPlatform platform_;
    InputState input_;
    Random random_;
    std::unique_ptr<Scene> scene_;
    SceneId requested_ = kNoScene;
    std::size_t nextFrame_ = 0;
    bool started_ = false;
    bool ended_ = false;
    int framesPlayed_ = 0;
    std::int32_t sceneFramesPlayed_ = 0;  // recorded frames the scene stepped in
    int framesPastEnd_ = 0;
};

}  // namespace morvane
