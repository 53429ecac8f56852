// Finds the samples in a sound effect's WAV file, in place: the effects are
// played straight from their mapped files. Only what the mix plays is taken
// (16-bit PCM, mono, at the mix rate); anything else is refused with the
// reason, never converted, which would change how it sounds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace morvane {

// The samples of the file's data chunk, pointing into `file`; nullopt and a
// reason for a file that is not such a WAV or is cut short.
std::optional<std::span<const std::int16_t>> waveSamples(std::span<const unsigned char> file, int sampleRate,
                                                         std::string& problem);

}  // namespace morvane
