// The one line of key hints that screens print where the player must press
// something to go on, centred near the bottom of the screen in the small font.
#pragma once

#include <string>

namespace morvane {

class SpriteRenderer;

inline constexpr int kHintLineY = 230;   // pixels: the last text line of the screen
inline constexpr int kHintAboveY = 220;  // pixels: a line that explains, above the hints

void drawHintLine(SpriteRenderer& renderer, int fontSlot, const std::string& text, int y = kHintLineY);

}  // namespace morvane
