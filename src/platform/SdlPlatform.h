// The real platform: an SDL window showing the 320x240 frame scaled with
// nearest-neighbour pixels (zoom * 320 x zoom * 240, or the desktop in full
// screen with the aspect kept), the keyboard, joysticks and the clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/SdlAudio.h"
#include "platform/SoundOptions.h"
#include "platform/WindowOptions.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_Joystick;

namespace morvane {

class SdlPlatform : public Platform {
public:
    // Throws std::runtime_error with SDL's reason when no window can be made.
    // Sound is optional: without a device the game plays silent.
    explicit SdlPlatform(const WindowOptions& options, const SoundOptions& sound = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // True when presenting already waits for a 60 Hz display's retrace.
    bool vsyncPaces() const { return vsyncPaces_; }

    void pumpEvents(KeyListener& listener) override;
    bool hasFocus() const override;
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }
    std::uint32_t tickCount() const override;
    int padSlots() const override;
    bool padAnswers(int id) const override;
    std::optional<PadReading> readPad(int id) override;
    void present(const std::uint32_t* frame) override;
    void playSound(const SoundCue& cue) override { audio_->play(cue); }
    void playMusic(MusicTrack track, int fadeFrames) override { audio_->playMusic(track, fadeFrames); }

private:
    void createWindow(const WindowOptions& options);
    void openJoysticks();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::array<_SDL_Joystick*, kMaxPads> joysticks_{};
    bool vsyncPaces_ = false;
    bool quit_ = false;
    std::unique_ptr<SdlAudio> audio_;
};

}  // namespace morvane
