// Reads a BMP file into memory. The decoding is SDL's; this header keeps SDL
// out of the code that uses it.
#pragma once

#include <optional>
#include <string>

#include "core/Image.h"

namespace morvane {

// The decoded image with every pixel opaque, or nothing when the file cannot
// be read, claims a picture larger than kMaxImageSide on a side, or is not a
// BMP the decoder understands; `error` then says why.
std::optional<Image> decodeBmpFile(const std::string& path, std::string& error);

bool fileExists(const std::string& path);

}  // namespace morvane
