// The real platform: an SDL window showing the 320x240 frame scaled with
// nearest-neighbour pixels (zoom * 320 x zoom * 240, fitted to the desktop and
// resizable, or the desktop in full screen with the aspect kept), the
// keyboard by key position, joysticks and game controllers (plugged in at any
// time), and the clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/KeyBindings.h"
#include "platform/Platform.h"
#include "platform/SdlAudio.h"
#include "platform/SoundOptions.h"
#include "platform/WindowOptions.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_Joystick;
struct _SDL_GameController;
union SDL_Event;

namespace morvane {

class SdlPlatform : public Platform {
public:
    // Throws std::runtime_error with SDL's reason when no window can be made,
    // and when no display answers: SDL's offscreen and dummy drivers are used
    // only when SDL_VIDEODRIVER names one. Sound is optional: without a
    // device the game plays silent.
    SdlPlatform(const WindowOptions& options, KeyBindings keys, const SoundOptions& sound = {});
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
    int padGeneration() const override { return padGeneration_; }
    bool padAnswers(int id) const override;
    std::optional<PadReading> readPad(int id) override;
    void present(const std::uint32_t* frame, const FrameChanges& changes) override;
    bool lastFrameShown() const override { return lastFrameShown_; }
    // Paints the window again from the last frame if the system asked for
    // it: while the game stands still nothing else would.
    void repaintIfDue();
    void playSound(const SoundCue& cue) override { audio_->play(cue); }
    void playMusic(MusicTrack track, int fadeFrames) override { audio_->playMusic(track, fadeFrames); }
    void setVolumes(const SoundOptions& volumes) override { audio_->setVolumes(volumes); }
    void setWindow(const WindowOptions& window) override;
    int largestZoom() const override;
    std::optional<std::string> bindKey(Key key, int scancode) override { return keys_.bind(key, scancode); }
    void restoreDefaultKeys() override { keys_ = KeyBindings::defaults(); }
    int boundScancode(Key key) const override { return keys_.scancodeFor(key); }
    int takeKeyPress() override { return std::exchange(keyPress_, 0); }
    bool soundMuted() const override { return audio_->muted(); }
    std::string keyName(Key key) const override;

private:
    // One pad slot: a plain joystick, or a game controller with its joystick.
    // Buttons that went down since the last read are latched, so a tap
    // between two reads still shows.
    struct PadSlot {
        _SDL_Joystick* joystick = nullptr;
        _SDL_GameController* controller = nullptr;
        std::int32_t instance = -1;
        std::uint32_t latchedButtons = 0;
        int latchedControllerBits = 0;
    };

    void createWindow(const WindowOptions& options);
    void showFullScreen(bool fullScreen);
    void keepOnScreen();
    void loadControllerMappings();
    void openPad(int deviceIndex);
    void closePad(std::int32_t instance);
    void handlePadEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event, KeyListener& listener);
    void handleWindowEvent(const SDL_Event& event);
    void show();
    bool keepsWindowPicture() const;
    PadSlot* padWithInstance(std::int32_t instance);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    KeyBindings keys_;
    int keyPress_ = 0;  // scancode
    std::array<PadSlot, kMaxPads> pads_{};
    int padGeneration_ = 0;
    bool vsyncPaces_ = false;
    bool quit_ = false;
    // The window's content may be gone or stale (first frame, exposed,
    // resized, focus changed): the next present sends and shows all of it.
    bool repaintDue_ = true;
    bool lastFrameShown_ = false;
    bool frameSent_ = false;  // the texture holds a frame
    bool softwareRenderer_ = false;
    mutable int largestZoom_ = 0;  // 0 until asked, and after a display or window event
    std::unique_ptr<SdlAudio> audio_;
};

}  // namespace morvane
