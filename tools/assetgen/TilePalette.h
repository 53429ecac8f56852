// The colours of the ten piece kinds and of the four versus players. Garbage
// rows take the sender's colour value (1, 3, 5 or 6 for players 1 to 4), so
// each player's colour is one of the piece colours.
#pragma once

#include <array>

#include "CanvasColour.h"

namespace morvane::assetgen {

inline constexpr int kCellColours = 10;  // colour values 1..10
inline constexpr int kPlayers = 4;

// Base colour of colour value c (1..10).
Rgb cellColour(int colourValue);

// Colour value whose cells a player's garbage is made of, players 0..3.
inline constexpr std::array<int, kPlayers> kPlayerColourValue{1, 3, 5, 6};

inline Rgb playerColour(int player) { return cellColour(kPlayerColourValue[player]); }

}  // namespace morvane::assetgen
