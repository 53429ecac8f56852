#include "platform/ImageFile.h"

#include <SDL.h>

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
    start.resize(static_cast<std::size_t>(file.gcount()));
    return bmpHeaderProblem(start);
}

}  // namespace

std::optional<Image> decodeBmpFile(const std::string& path, std::string& error) {
    if (std::optional<std::string> problem = headerProblem(path)) {
        error = *problem;
        return std::nullopt;
    }
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Image image(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) image.at(x, y) = row[x] | 0xFF000000u;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace morvane
