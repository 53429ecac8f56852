// The one application object: owns the renderer, the input state, the table
// of loaded images and the current scene, and runs one frame per step.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "app/PauseLayer.h"
#include "app/SceneFactory.h"
#include "app/SoundNotice.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "scene/Scene.h"
#include "scene/SceneId.h"

namespace morvane {

class Platform;

class Game {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>(SceneId)>;

    // All images while the game is built (tests, the headless runner), or
    // only those up to the logo's, in the same order, so the window's first
    // frame comes at once; the rest then load one per frame behind it, during
    // the logo, and all of them before any other scene starts. Slots and
    // pictures are the same either way.
    enum class ImageLoading { AllAtOnce, LogoFirst };

    // Takes the joystick settings, creates the renderer for the platform and
    // loads the images from ./image/. Tests may build scenes of their own.
    Game(Platform& platform, const Settings& settings, ImageLoading loading = ImageLoading::AllAtOnce,
         SceneFactory factory = makeScene);
    // The same with the settings file read here.
    explicit Game(Platform& platform, SceneFactory factory = makeScene);

    // One frame: sample input, switch scene if asked, then either clear and
    // update the scene or, while the game is paused, show the pause; present.
    void step();

    // The window lost the focus: a running game pauses and shows it before
    // the loop stops stepping.
    void pauseForFocusLoss();

    // Whether Escape now belongs to the game (the pause, a scene guarding
    // progress, or a menu that goes back) rather than ending the program
    // when it is let go.
    bool escapeBelongsToGame() const { return pause_.paused() || scene_->guardsProgress() || scene_->escapeGoesBack(); }
    const PauseLayer& pause() const { return pause_; }
    const SoundNotice& soundNotice() const { return soundNotice_; }

    SpriteRenderer& renderer() { return renderer_; }
    InputState& input() { return input_; }
    const TextureIds& textures() const { return textures_; }
    Scene& scene() { return *scene_; }
    SceneId currentScene() const { return lastRequest_; }
    Random& random() { return random_; }

private:
    void loadImagesUpTo(std::size_t count);
    void switchScene();
    // The game's side of every scene it runs.
    SceneServices services() { return {&requestedScene_, &renderer_, textures_.data(), &input_, platform_, &random_}; }
    void leaveThroughPrompt(PauseExit exit);

    Platform* platform_;
    SceneFactory factory_;
    SpriteRenderer renderer_;
    std::unique_ptr<Scene> scene_;
    InputState input_;
    PauseLayer pause_;
    SoundNotice soundNotice_;
    SceneNotes notes_;
    TextureIds textures_;
    Random random_;
    SceneId requestedScene_ = SceneId::Logo;
    SceneId lastRequest_ = kNoScene;
    std::size_t imagesLoaded_ = 0;  // entries of the image list loaded, in its order
};

}  // namespace morvane
