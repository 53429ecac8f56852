/*
 * Draws the frame shared by the settings pages and the rows at fixed positions on it. The frame is
 * the page's background, a dark translucent plate and the title centred in the big font. Rows are
 * drawn in the grey font, with the cursor's row in the normal font and marked by a ">".
 */
#include "screens/MenuPage.h"

#include <string>

#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"

namespace morvane {

namespace {

constexpr int kBigCell = 16;  // pixels
constexpr int kTitleY = 14;
// A dark plate under the rows quiets the background's own frames; blank.bmp
// keeps alpha/255 of what lies beneath.
constexpr int kPlateX = 16;
constexpr int kPlateY = 38;
constexpr int kPlateWidth = 288;
constexpr int kPlateHeight = 194;
constexpr int kPlateAlpha = 80;
constexpr int kCursorX = 26;

}  // namespace

void drawMenuPage(SpriteRenderer& renderer, const int* textures, const char* title, int background) {
    // Sets the source rect and transform first, so the background draws whole at scale 1 whatever
    // earlier draws left set.
    renderer.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    renderer.setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer.draw(textures[background], 0, 0, true, 255, 255, 255, 255);
    renderer.setSourceRect(0, 0, kPlateWidth, kPlateHeight);
    renderer.draw(textures[IMG_BLANK], kPlateX, kPlateY, true, kPlateAlpha, 255, 255, 255);
    // "ONLINE" is 6 cells of 16, so 96 pixels, centred at (kFrameWidth - 96) / 2.
    const int width = static_cast<int>(std::char_traits<char>::length(title)) * kBigCell;
    drawTextCells((kFrameWidth - width) / 2, kTitleY, &renderer, textures[IMG_FONT_BIG], kBigCell, kBigCell, 0, "%s",
                  title);
}

void drawMenuRow(SpriteRenderer& renderer, const int* textures, int row, const std::string& label,
                 const std::string& value, bool current, bool sideways) {
    // Row 2 sits at y = 44 + 13 * 2 = 70.
    const int y = kMenuPageRowsY + kMenuPageRowHeight * row;
    const int font = textures[current ? IMG_FONT : IMG_FONT_GRAY];
    drawText(kMenuLabelX, y, &renderer, font, "%s", label.c_str());
    if (current && sideways && !value.empty())
        drawText(kMenuValueX - 2 * kMenuTextAdvance, y, &renderer, font, "< %s >", value.c_str());
    else if (!value.empty())
        drawText(kMenuValueX, y, &renderer, font, "%s", value.c_str());
    // The cursor is drawn at x 26, left of the labels at 36.
    if (current) drawText(kCursorX, y, &renderer, textures[IMG_WHITEFONT], ">");
}

}  // namespace morvane
