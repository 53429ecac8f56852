// Every sound effect of the game, made from tones and noise. A cue with
// variants (piece kinds, row counts, chain lengths, count-down digits) gets
// one file per variant.
#pragma once

#include "Synth.h"
#include "core/SoundCue.h"

namespace soundgen {

// The finished effect for a cue: clean ends, no DC, its own peak level.
Samples makeEffect(const morvane::SoundCue& cue);

}  // namespace soundgen
