/*
 * Centres a hint line across the screen, taking each character as six pixels wide, as drawText
 * lays them out.
 */
#include "graphics/HintLine.h"

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"

namespace morvane {

namespace {

constexpr int kAdvance = 6;  // pixels per character of drawText

}  // namespace

void drawHintLine(SpriteRenderer& renderer, int fontSlot, const std::string& text, int y) {
    const int width = static_cast<int>(text.size()) * kAdvance;
    // The text goes through %s, so a percent sign in it prints as itself.
    drawText((SpriteRenderer::kWidth - width) / 2, y, &renderer, fontSlot, "%s", text.c_str());
}

}  // namespace morvane
