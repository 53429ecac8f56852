// seeds: build/release/run/image/logo.bmp build/release/run/image/multi.bmp
// options: -malloc_limit_mb=64
// Images: a file that passes the header check decodes (or fails) without
// fault and without a large allocation, as the game's loader would.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/BmpHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (morvane::bmpHeaderProblem(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (surface == nullptr) return 0;
    if (surface->w > morvane::kMaxImageSide || surface->h > morvane::kMaxImageSide) __builtin_trap();
    SDL_FreeSurface(surface);
    return 0;
}
