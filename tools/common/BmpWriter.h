// Writes an Image as an uncompressed 24-bit BMP (alpha is dropped: the game's
// images mark transparency with the black colour key).
#pragma once

#include <string>

#include "core/Image.h"

namespace morvane {

// Returns false when the file could not be written.
bool writeBmp(const std::string& path, const Image& image);

}  // namespace morvane
