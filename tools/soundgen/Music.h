// The game's music: eight-bar loops played by a small band of synthesized
// instruments (pad, bass, arpeggio, lead, drums) over a chord per bar. Notes
// that ring past the loop's end continue at its start, so every loop joins
// itself without a seam.
#pragma once

#include "Synth.h"
#include "core/SoundCue.h"

namespace soundgen {

// The finished loop for a track (not MusicTrack::None).
Samples makeMusic(morvane::MusicTrack track);

}  // namespace soundgen
