// A platform without a window: keys, focus, pads and the tick count are set by
// a test or a script, and every presented frame can be kept. Runs the real
// game exactly and repeatably. It also shows frames as a window would, taking
// only the changed bands of rows, so tests can see what a screen would hold.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/KeyBindings.h"
#include "platform/Platform.h"

namespace morvane {

// A sound or music request, with the number of the frame being stepped when
// it was made (the frame that the next present shows, counted from 1).
struct SoundRequest {
    int frame = 0;
    SoundCue cue;
};

struct MusicRequest {
    int frame = 0;
    MusicTrack track = MusicTrack::None;
    int fadeFrames = 0;
};

class HeadlessPlatform : public Platform {
public:
    // Queues a key transition for the next pumpEvents.
    void pushKey(Key key, bool down);
    // A physical key, through the key bindings as the real keyboard goes:
    // queued as its job when it has one, and always noted as a press to bind.
    void pushScancode(int scancode, bool down);
    // Queues a typed letter, digit or '\b' for the next pumpEvents.
    void pushTyped(char character) { pendingTyped_.push_back(character); }
    void setSoundMuted(bool muted) { muted_ = muted; }
    void setFocus(bool focus) { focus_ = focus; }
    void setTickCount(std::uint32_t ms) { ticks_ = ms; }

    // Pads 0..count-1 answer; the others do not. Plugging tells the game, as
    // a hot-plug event would; setting the count alone goes unnoticed.
    void setPadCount(int count) { padCount_ = count; }
    void plugPads(int count) {
        padCount_ = count;
        ++padGeneration_;
    }
    void setPad(int id, const PadReading& reading) { pads_[id] = reading; }
    void setPadReadFails(int id, bool fails) { padFails_[id] = fails; }

    // The last presented frame (empty before the first) and how many there were.
    const std::vector<std::uint32_t>& lastFrame() const { return lastFrame_; }
    int presentedFrames() const { return presented_; }
    // What a screen would show, built only from the bands of rows that
    // changes named (empty before the first frame shown); how many frames
    // were shown, and the changes of the last frame presented.
    const std::vector<std::uint32_t>& shownPicture() const { return shown_; }
    int shownFrames() const { return shownFrames_; }
    const FrameChanges& lastChanges() const { return lastChanges_; }

    // Every sound asked for, and every change of the music track, in order.
    const std::vector<SoundRequest>& sounds() const { return sounds_; }
    const std::vector<MusicRequest>& musicChanges() const { return musicChanges_; }
    MusicTrack music() const { return music_; }

    // Settings changed while running, as last set.
    const SoundOptions& volumes() const { return volumes_; }
    const WindowOptions& window() const { return window_; }
    void setLargestZoom(int zoom) { largestZoom_ = zoom; }

    void pumpEvents(KeyListener& listener) override;
    bool hasFocus() const override { return focus_; }
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }
    std::uint32_t tickCount() const override { return ticks_; }
    int padSlots() const override { return kMaxPads; }
    int padGeneration() const override { return padGeneration_; }
    bool padAnswers(int id) const override { return id < padCount_; }
    std::optional<PadReading> readPad(int id) override;
    void present(const std::uint32_t* frame, const FrameChanges& changes) override;
    bool lastFrameShown() const override { return lastChanges_.any(); }
    void playSound(const SoundCue& cue) override { sounds_.push_back({presented_ + 1, cue}); }
    void playMusic(MusicTrack track, int fadeFrames) override;
    void setVolumes(const SoundOptions& volumes) override { volumes_ = volumes; }
    void setWindow(const WindowOptions& window) override;
    int largestZoom() const override { return largestZoom_; }
    std::optional<std::string> bindKey(Key key, int scancode) override { return keys_.bind(key, scancode); }
    void restoreDefaultKeys() override { keys_ = KeyBindings::defaults(); }
    int boundScancode(Key key) const override { return keys_.scancodeFor(key); }
    int takeKeyPress() override { return std::exchange(keyPress_, 0); }
    bool soundMuted() const override { return muted_; }

private:
    struct KeyEvent {
        Key key;
        bool down;
    };
    std::vector<KeyEvent> pendingKeys_;
    std::vector<char> pendingTyped_;
    bool muted_ = false;
    bool focus_ = true;
    bool quit_ = false;
    std::uint32_t ticks_ = 0;
    int padCount_ = 0;
    int padGeneration_ = 0;
    std::array<PadReading, kMaxPads> pads_{};
    std::array<bool, kMaxPads> padFails_{};
    std::vector<std::uint32_t> lastFrame_;
    int presented_ = 0;
    std::vector<std::uint32_t> shown_;
    int shownFrames_ = 0;
    FrameChanges lastChanges_;
    std::vector<SoundRequest> sounds_;
    std::vector<MusicRequest> musicChanges_;
    MusicTrack music_ = MusicTrack::None;
    SoundOptions volumes_;
    WindowOptions window_;
    int largestZoom_ = 4;
    KeyBindings keys_ = KeyBindings::defaults();
    int keyPress_ = 0;
};

}  // namespace morvane
