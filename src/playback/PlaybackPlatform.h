// What a replayed scene sees of the platform: the recorded tick count, no
// keys, no pads (the replay's input state stands in for them), and a quit
// request that only ends the playback.
#pragma once

#include "platform/Platform.h"

namespace morvane {

class PlaybackPlatform : public Platform {
public:
    explicit PlaybackPlatform(std::uint32_t ticks) : ticks_(ticks) {}

    void pumpEvents(KeyListener&) override {}
    bool hasFocus() const override { return true; }
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }
    std::uint32_t tickCount() const override { return ticks_; }
    int padSlots() const override { return 0; }
    bool padAnswers(int) const override { return false; }
    std::optional<PadReading> readPad(int) override { return std::nullopt; }
    void present(const std::uint32_t*, const FrameChanges&) override {}

private:
    std::uint32_t ticks_;
    bool quit_ = false;
};

}  // namespace morvane
