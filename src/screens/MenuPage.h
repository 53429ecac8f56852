// The look the settings pages share: the logo's background, a dark plate
// under the rows, and the page's name in the large font.
#pragma once

namespace morvane {

class SpriteRenderer;

inline constexpr int kMenuPageRowsY = 44;  // the first row under the name
inline constexpr int kMenuPageRowHeight = 13;

void drawMenuPage(SpriteRenderer& renderer, const int* textures, const char* title);

}  // namespace morvane
