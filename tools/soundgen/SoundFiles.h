// Writing finished samples: 16-bit mono WAV for the effects, Ogg Vorbis for
// the music (small enough to ship many loops). Both write the same bytes for
// the same samples.
#pragma once

#include <string>

#include "Synth.h"

namespace soundgen {

bool writeWav(const std::string& path, const Samples& samples);
bool writeOgg(const std::string& path, const Samples& samples);

}  // namespace soundgen
