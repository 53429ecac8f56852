// The look the settings pages share: a quiet background of the page's own
// (never the window settings' picture, whose frames would read as a
// selection), a dark plate under the rows, the page's name in the large font, and rows of a label and
// a value in the grey font, the cursor's row bright.
#pragma once

#include <string>

namespace morvane {

class SpriteRenderer;

inline constexpr int kMenuPageRowsY = 44;  // the first row under the name
inline constexpr int kMenuPageRowHeight = 13;
inline constexpr int kMenuLabelX = 36;
inline constexpr int kMenuValueX = 168;
inline constexpr int kMenuTextAdvance = 6;  // pixels per character of the 8x8 fonts
inline constexpr int kMenuLineChars = 46;   // what fits between the margins

// `background`: the page's picture, an image index of the hexagon lattices.
void drawMenuPage(SpriteRenderer& renderer, const int* textures, const char* title, int background);

// Row `row` of the page; a value that left and right change (`sideways`)
// carries arrows on the cursor's row.
void drawMenuRow(SpriteRenderer& renderer, const int* textures, int row, const std::string& label,
                 const std::string& value, bool current, bool sideways);

}  // namespace morvane
