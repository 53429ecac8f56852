// A platform without a window: keys, focus, pads and the tick count are set by
// a test or a script, and every presented frame can be kept. Runs the real
// game exactly and repeatably.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

    // Every sound asked for, and every change of the music track, in order.
    const std::vector<SoundRequest>& sounds() const { return sounds_; }
    const std::vector<MusicRequest>& musicChanges() const { return musicChanges_; }
    MusicTrack music() const { return music_; }

    void pumpEvents(KeyListener& listener) override;
    bool hasFocus() const override { return focus_; }
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }
    std::uint32_t tickCount() const override { return ticks_; }
    int padSlots() const override { return kMaxPads; }
    int padGeneration() const override { return padGeneration_; }
    bool padAnswers(int id) const override { return id < padCount_; }
    std::optional<PadReading> readPad(int id) override;
    void present(const std::uint32_t* frame) override;
    void playSound(const SoundCue& cue) override { sounds_.push_back({presented_ + 1, cue}); }
    void playMusic(MusicTrack track, int fadeFrames) override;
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
    std::vector<SoundRequest> sounds_;
    std::vector<MusicRequest> musicChanges_;
    MusicTrack music_ = MusicTrack::None;
};

}  // namespace morvane
