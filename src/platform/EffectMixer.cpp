#include "platform/EffectMixer.h"

#include <algorithm>

namespace morvane {

namespace {

// One voice's share of a buffer, scaled the way SDL's float mixing scales it.
// SDL adds in double and rounds to float; for a sum of two floats that is the
// float sum itself (a double holds more than twice a float's digits).
void addVoice(float* out, const std::int16_t* from, int count, int volume) {
    const float level = static_cast<float>(volume);
    constexpr float kPerVolume = 1.0f / static_cast<float>(EffectMixer::kFullVolume);
    for (int i = 0; i < count; ++i) {
        const float sample = static_cast<float>(from[i]) * EffectMixer::kSampleScale;
        const float scaled = (sample * level) * kPerVolume;
        out[i] += scaled;
    }
}

}  // namespace

bool EffectMixer::play(EffectSamples effect) {
    const auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.left == 0; });
    if (free == voices_.end() || effect.empty()) return false;
    *free = Voice{effect.data(), static_cast<std::int64_t>(effect.size())};
    return true;
}

void EffectMixer::setVolume(int volume) { volume_ = std::clamp(volume, 0, kFullVolume); }

void EffectMixer::setPaused(bool paused) { paused_ = paused; }

void EffectMixer::stopAll() { voices_.fill(Voice{}); }

// A silent volume adds nothing, not even zeros (a negative zero would turn
// positive), but the voices still move on, as they would be heard to.
void EffectMixer::mixInto(float* out, int samples) {
    if (paused_) return;
    for (Voice& voice : voices_) {
        if (voice.left == 0) continue;
        const int count = static_cast<int>(std::min<std::int64_t>(samples, voice.left));
        if (volume_ > 0) addVoice(out, voice.next, count, volume_);
        voice.next += count;
        voice.left -= count;
    }
}

int EffectMixer::playing() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.left > 0; }));
}

}  // namespace morvane
