// The name wheel's picture: the name so far with its blinking cursor, and a
// row of the wheel's codes fading out to both sides of the one under the
// frame.
#include <cstdlib>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "single/NameWheel.h"
#include "singleview/SingleGameView.h"
#include "singleview/SingleLook.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kNameX = 136;
constexpr int kNameY = 120;
constexpr int kCursorBlinkFrames = 15;
constexpr int kWheelLeft = 86;
constexpr int kWheelY = 152;
constexpr int kWheelPitch = 10;     // pixels between wheel characters
constexpr int kWheelShown = 15;     // characters in the wheel row
constexpr int kWheelMiddle = 7;     // the one under the wheel
constexpr int kWheelFadeStep = 32;  // alpha lost per place from the middle
constexpr int kFrameX = 152;        // the frame around the middle character
constexpr int kFrameY = 148;
constexpr char kCursorGlyph = '~';  // drawn as the name cursor by font16
constexpr char kFrameGlyph = '}';   // drawn as the frame around the wheel's middle

}  // namespace

void SingleGameView::drawNameWheel() const {
    const SingleFrameShown& shown = game_.shown;
    const int font16 = texture(IMG_FONT16);
    drawTextCells(kNameX, kNameY, &renderer_, font16, kGlyphCell, kGlyphCell, 0, "%s", shown.name.data());
    const int cursorX = kNameX + kGlyphCell * shown.nameCursor;
    if ((shown.timer / kCursorBlinkFrames) % 2 == 1)
        drawTextCells(cursorX, kNameY, &renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", kCursorGlyph);
    else
        drawTextCells(cursorX, kNameY, &renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", shown.wheelChar);
    for (int i = 0; i < kWheelShown; ++i)
        drawTextFaded(kWheelLeft + kWheelPitch * i, kWheelY, &renderer_, texture(IMG_FONT),
                      kFullAlpha - kWheelFadeStep * std::abs(i - kWheelMiddle), "%c",
                      wrapWheel(shown.wheelChar - kWheelMiddle + i));
    if (isFlashFrame(shown.timer)) {
        drawText(kWheelLeft + kWheelPitch * kWheelMiddle, kWheelY, &renderer_, texture(IMG_WHITEFONT), "%c",
                 shown.wheelChar);
        drawTextCells(kFrameX, kFrameY, &renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", kFrameGlyph);
    }
}

}  // namespace morvane
