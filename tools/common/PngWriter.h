// Writes an Image as a PNG with its alpha: the desktop's icons and the
// package's screenshot. The game itself only reads BMP.
#pragma once

#include <string>

#include "core/Image.h"

namespace morvane {

// Returns false when the file could not be written.
bool writePng(const std::string& path, const Image& image);

}  // namespace morvane
