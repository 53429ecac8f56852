/*
 * Decodes a BMP file in three steps. bmpHeaderProblem checks its header, SDL loads the file, and
 * the loaded surface is converted into an Image of ARGB8888 pixels with every alpha set to opaque.
 * SDL surfaces are freed before returning, and each failure leaves its reason in error.
 */
#include "platform/ImageFile.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/BmpHeader.h"

namespace morvane {

namespace {

std::optional<std::string> headerProblem(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot be opened";
    std::string start(kBmpHeaderBytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than kBmpHeaderBytes keeps only the bytes actually read, so the check sees a
    // short header rather than trailing zeros.
    start.resize(static_cast<std::size_t>(file.gcount()));
    return bmpHeaderProblem(start);
}

// Straight into the image where SDL can (a picture of 512 x 256 needs no
// third copy of itself beside the file's and the image's); through a
// converted copy for a palette, which SDL converts only that way.
std::optional<Image> toArgb(SDL_Surface* loaded, std::string& error) {
    Image image(loaded->w, loaded->h);
    // The image's row length in bytes, as the destination pitch: 512 pixels wide gives 2048.
    const int pitch = loaded->w * static_cast<int>(sizeof(std::uint32_t));
    if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format)) {
        // The surface is locked around SDL's reading of loaded->pixels, as SDL asks before its
        // pixels are touched directly.
        SDL_LockSurface(loaded);
        const int converted = SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                                                loaded->pitch, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(), pitch);
        SDL_UnlockSurface(loaded);
        if (converted != 0) {
            error = SDL_GetError();
            return std::nullopt;
        }
    } else {
        // A palette surface is converted whole into a new ARGB surface, then copied row by row,
        // because its pitch can be wider than w times 4 bytes.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr) {
            error = SDL_GetError();
            return std::nullopt;
        }
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * argb->pitch);
            std::copy(row, row + argb->w, &image.at(0, y));
        }
        SDL_UnlockSurface(argb);
        // Only the converted copy is freed here; decodeBmpFile frees the loaded surface.
        SDL_FreeSurface(argb);
    }
    // Alpha is forced to 0xFF whatever the file held, so a 32-bit BMP carrying its own alpha also
    // comes out opaque.
    for (std::uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
    return image;
}

}  // namespace

std::optional<Image> decodeBmpFile(const std::string& path, std::string& error) {
    // The header is checked before SDL_LoadBMP, so a file that claims a side beyond the limit is
    // refused before SDL makes a surface for it.
    if (std::optional<std::string> problem = headerProblem(path)) {
        error = *problem;
        return std::nullopt;
    }
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::optional<Image> image = toArgb(loaded, error);
    // The loaded surface is freed on both outcomes; on failure toArgb has already set error.
    SDL_FreeSurface(loaded);
    return image;
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    // The error_code overload turns an unreadable path into false instead of an exception.
    return std::filesystem::exists(path, ignored);
}

}  // namespace morvane
