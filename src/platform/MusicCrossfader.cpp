/*
 * Mixes a playing voice and a leaving voice into the audio buffer under one lock. start moves the
 * playing voice into the leaving slot and fades both. mixInto decodes each voice block by block
 * and ramps its level sample by sample.
 */
#include "platform/MusicCrossfader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvane {

namespace {

constexpr int kDecodeBlock = 1024;  // samples decoded at a time

}  // namespace

// The step lets the level cover its whole distance in fadeSamples: from 0.5 down to 0 over 4800
// samples it falls 0.5/4800 a sample, so it ends together with the incoming fade.
void MusicCrossfader::Voice::fadeTo(float to, int fadeSamples) {
    target = to;
    if (fadeSamples <= 0) {
        level = to;
        step = 0;
        return;
    }
    step = std::abs(to - level) / static_cast<float>(fadeSamples);
}

void MusicCrossfader::Voice::mixInto(float* out, int samples, float gain) {
    std::array<float, kDecodeBlock> block;
    // Checked before each block, so a voice that has faded to 0 stops decoding its stream.
    for (int done = 0; done < samples && sounding(); done += kDecodeBlock) {
        const int count = std::min(kDecodeBlock, samples - done);
        stream->read(block.data(), count);
        for (int i = 0; i < count; ++i) {
            // Clamping at the target keeps the last, shorter step from overshooting.
            if (level < target) level = std::min(target, level + step);
            if (level > target) level = std::max(target, level - step);
            out[done + i] += block[i] * level * gain;
        }
    }
}

void MusicCrossfader::start(std::unique_ptr<MusicStream> stream, int fadeSamples) {
    std::unique_ptr<MusicStream> displaced;  // freed outside the lock
    {
        const std::lock_guard<std::mutex> guard(lock_);
        displaced = std::move(leaving_.stream);
        // The voice keeps its current level, so a track caught mid-fade leaves from where it was.
        leaving_ = std::move(playing_);
        leaving_.fadeTo(0, fadeSamples);
        playing_ = Voice{};
        playing_.stream = std::move(stream);
        playing_.fadeTo(1, fadeSamples);
    }
}

void MusicCrossfader::setGain(float gain) {
    const std::lock_guard<std::mutex> guard(lock_);
    gain_ = gain;
}

void MusicCrossfader::setPaused(bool paused) {
    const std::lock_guard<std::mutex> guard(lock_);
    paused_ = paused;
}

void MusicCrossfader::mixInto(float* out, int samples) {
    const std::lock_guard<std::mutex> guard(lock_);
    // Neither stream is read while paused, so both keep their place.
    if (paused_) return;
    leaving_.mixInto(out, samples, gain_);
    playing_.mixInto(out, samples, gain_);
}

std::int64_t MusicCrossfader::position() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return playing_.stream == nullptr ? -1 : playing_.stream->position();
}

}  // namespace morvane
