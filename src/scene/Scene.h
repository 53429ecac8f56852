// The base of every screen. A scene runs all its logic and drawing in update,
// once per frame, and asks for another screen by writing a SceneId into the
// game's request variable; the game switches at the start of the next frame.
//
// Phase machines: a scene keeps its phase in `phase` and counts frames in
// `timer`. An update does the current phase's work and adds 1 to the timer at
// its end; a phase change sets the timer to 0, so a phase sees 1 in its first
// frame after the change.
#pragma once

#include <string>

#include "core/SoundCue.h"
#include "scene/SceneId.h"
#include "scene/SceneNotes.h"

namespace morvane {

class SpriteRenderer;
class InputState;
class Platform;
class Random;

// What the game lends every scene: where it asks for the next scene, the
// renderer with its image table (renderer slots by image index), the input,
// the platform and the game's generator.
struct SceneServices {
    SceneId* requestedScene = nullptr;
    SpriteRenderer* renderer = nullptr;
    const int* textures = nullptr;
    InputState* input = nullptr;
    Platform* platform = nullptr;
    Random* random = nullptr;
};

class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Gives the scene the game's shared services; nothing is usable before.
    void bind(const SceneServices& services);

    virtual void update();

    // The game's notes, kept from scene to scene; a scene built alone (a
    // test) has none.
    void attachNotes(SceneNotes* notes) { notes_ = notes; }

    // True while a game or round is being played (from its count-down on):
    // only then can the player pause (unless the scene cannot stand still),
    // and Escape asks before quitting; the menus' confirm keys rest.
    virtual bool running() const { return false; }

    // A frame in which the pause kept the scene from updating; the input
    // still took that frame's keys, so a recording game keeps them too.
    virtual void heldByPause() {}

    // True while leaving would throw away what the player has earned: a game
    // from its count-down until its record is saved, a whole versus match.
    // Escape then asks before quitting, even where the game cannot pause.
    virtual bool guardsProgress() const { return running(); }

    // The player leaves through the quit prompt (to the title or out of the
    // game): whatever was earned so far is kept first.
    virtual void keepProgress() {}

    // True in a menu below the title: Escape reaches the scene, which goes
    // back one screen, instead of ending the program.
    virtual bool escapeGoesBack() const { return false; }

    // True while the scene cannot stand still, as others over the network
    // wait for this machine: it steps without the window's focus, and under
    // the quit prompt it plays on (in heldByPause) while the prompt says so.
    virtual bool cannotStandStill() const { return false; }

    // True for the one scene that can start before every image is loaded:
    // it draws nothing but the logo, which loads first.
    virtual bool drawsOnlyTheLogo() const { return false; }

    int timer = 0;
    int phase = 0;

protected:
    void request(SceneId id) { *requestedScene_ = id; }
    int texture(int imageIndex) const { return textures_[imageIndex]; }
    void playSound(SoundId id, int variant = 0);
    void playMusic(MusicTrack track, int fadeFrames);
    // What the player presses for a button, for hint lines (see input/ButtonNames.h).
    std::string buttonName(int button, int player = 0) const;

    SceneId* requestedScene_ = nullptr;
    SpriteRenderer* renderer_ = nullptr;
    const int* textures_ = nullptr;
    InputState* input_ = nullptr;
    Platform* platform_ = nullptr;
    Random* random_ = nullptr;  // the game's generator: it carries from one game to the next
    SceneNotes* notes_ = nullptr;
};

}  // namespace morvane
