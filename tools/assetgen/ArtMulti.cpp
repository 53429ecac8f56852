// multi.bmp: the versus pictures, all in the players' colours: each slot's
// numbered badge (shown as someone's target), its "1P".."4P" tag, the small
// garbage cell that stands for a pending row it sent, and the arrow that
// points at the current target.
#include <algorithm>
#include <cmath>
#include <string>

#include "ArtDrawers.h"
#include "CanvasEmboss.h"
#include "CanvasLetters.h"
#include "TileCells.h"
#include "TilePalette.h"
#include "graphics/Atlas.h"

namespace morvane::assetgen {

namespace {

// Turns an atlas region into edges, e.g. x 16, y 0, width 16, height 16 gives left 16, top 0,
// right 32, bottom 16.
constexpr PixelBox boxOf(const atlas::Region& region) {
    return {region.x, region.y, region.x + region.width, region.y + region.height};
}

const Rgb kWhite{255, 255, 255};
const Rgb kInk = rgbHex(0x0E0A18);

// The text height is six units plus a half stroke above and below. For example, unit 1.2 with half
// stroke 1.0 is 9.2 pixels, so in a box from 0 to 16 the top is round(3.4) = 3. Rounding keeps the
// letters on whole pixels.
void drawCentredText(Canvas& canvas, PixelBox box, const std::string& text, const LetterLayout& layout,
                     const EmbossStyle& style) {
    const float width = textWidth(text, layout);
    const float height = 6 * layout.unit + 2 * layout.halfStroke;
    const Vec2 origin{std::round((box.left + box.right - width) / 2), std::round((box.top + box.bottom - height) / 2)};
    paintEmbossed(canvas, box, textShape(text, origin, layout), style);
}

void drawSlotIcon(Canvas& canvas, int slot) {
    const PixelBox box = boxOf(atlas::slotIcon(slot));
    // The badge is a flat hexagon centred 8 pixels into the box, lightened 35% toward white at the
    // top and darkened toward ink at the bottom.
    const Vec2 c{box.left + 8.0f, box.top + 8.0f};
    const Rgb colour = playerColour(slot);
    const DistanceFn badge = [c](Vec2 p) { return flatHexDistance(p, c, 6.6f); };
    paintEmbossed(canvas, box, badge,
                  {.top = mix(colour, kWhite, 0.35f),
                   .bottom = mix(colour, kInk, 0.35f),
                   .gradientTop = 1,
                   .gradientBottom = 15,
                   .bevelWidth = 1.5f,
                   .bevelStrength = 0.7f});
    const EmbossStyle digit{
        .top = kWhite, .bottom = mix(colour, kWhite, 0.6f), .gradientTop = 4, .gradientBottom = 12, .bevelWidth = 0};
    // The digit is slot + 1, so slot 0 shows "1". A bevel width of 0 keeps the small digit flat on
    // the badge.
    drawCentredText(canvas, box, std::to_string(slot + 1), {1.2f, 1.0f, 0}, digit);
}

void drawSlotTag(Canvas& canvas, int slot) {
    const PixelBox box = boxOf(atlas::slotTag(slot));
    const Rgb colour = playerColour(slot);
    const EmbossStyle style{.top = mix(colour, kWhite, 0.55f),
                            .bottom = colour,
                            .gradientTop = box.top + 2.0f,
                            .gradientBottom = box.top + 14.0f,
                            .bevelWidth = 1.2f,
                            .bevelStrength = 0.5f,
                            .shadowOffset = {1, 1},
                            .shadowOpacity = 0.6f};
    // The tag, for example "3P" for slot 2, uses a larger layout and a one-pixel shadow to the
    // lower right.
    drawCentredText(canvas, box, std::to_string(slot + 1) + "P", {1.8f, 1.3f, 2}, style);
}

// A right-pointing chevron pair in white gold.
void drawTargetMarker(Canvas& canvas) {
    const PixelBox box = boxOf(atlas::kTargetMarker);
    // The distance is the minimum over four strokes, two chevrons starting at x 3 and 8.5. Each
    // runs from (x, 3.5) to its tip at (x + 4, 8) and back to (x, 12.5), measured from the box's
    // corner.
    const DistanceFn arrows = [box](Vec2 p) {
        const Vec2 q{p.x - box.left, p.y - box.top};
        float d = 1e9f;
        for (const float x : {3.0f, 8.5f}) {
            d = std::min(d, chamferedStrokeDistance(q, {x, 3.5f}, {x + 4, 8}, 1.3f));
            d = std::min(d, chamferedStrokeDistance(q, {x + 4, 8}, {x, 12.5f}, 1.3f));
        }
        return d;
    };
    paintEmbossed(canvas, box, arrows,
                  {.top = rgbHex(0xFFF8D0),
                   .bottom = rgbHex(0xF0B830),
                   .gradientTop = box.top + 3.0f,
                   .gradientBottom = box.top + 13.0f,
                   .bevelWidth = 1,
                   .bevelStrength = 0.5f});
}

}  // namespace

Image drawMultiImage() {
    Canvas canvas(atlas::kMultiWidth, atlas::kMultiHeight);
    // Every slot gets its badge, tag and pending-garbage cell in its own colour. The target arrow
    // is drawn only once because it is shared by all slots.
    for (int slot = 0; slot < kPlayers; ++slot) {
        drawSlotIcon(canvas, slot);
        drawSlotTag(canvas, slot);
        drawGarbageTile(canvas, atlas::pendingIcon(slot).x, atlas::pendingIcon(slot).y, playerColour(slot));
    }
    drawTargetMarker(canvas);
    return canvas.take();
}

}  // namespace morvane::assetgen
