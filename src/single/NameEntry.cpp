// The name wheel: a circle of the 93 codes 32..124 turned with left and right.
// Codes 32..122 are characters (the blank among them); 123 erases the place
// before the cursor and 124 ends the entry. After the third character the
// wheel jumps to END, and a further character replaces the third. Letters and
// digits can also be typed straight from the keyboard.
#include <cstdlib>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "single/SingleGameScene.h"
#include "single/SingleLook.h"

namespace morvane {

using namespace single;

namespace {

constexpr int kWheelCodes = kWheelEnd - kWheelFirst + 1;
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

// Brings a code back onto the circle 32..124.
int wrapWheel(int code) {
    if (code < kWheelFirst) return code + kWheelCodes;
    if (code > kWheelEnd) return code - kWheelCodes;
    return code;
}

}  // namespace

bool SingleGameScene::nameEntry() {
    const int font16 = texture(IMG_FONT16);
    drawTextCells(kNameX, kNameY, renderer_, font16, kGlyphCell, kGlyphCell, 0, "%s", name.data());
    const int cursorX = kNameX + kGlyphCell * nameCursor;
    if ((timer / kCursorBlinkFrames) % 2 == 1)
        drawTextCells(cursorX, kNameY, renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", kCursorGlyph);
    else
        drawTextCells(cursorX, kNameY, renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", wheelChar);
    for (int i = 0; i < kWheelShown; ++i)
        drawTextFaded(kWheelLeft + kWheelPitch * i, kWheelY, renderer_, texture(IMG_FONT),
                      kFullAlpha - kWheelFadeStep * std::abs(i - kWheelMiddle), "%c",
                      wrapWheel(wheelChar - kWheelMiddle + i));
    if (isFlashFrame(timer)) {
        drawText(kWheelLeft + kWheelPitch * kWheelMiddle, kWheelY, renderer_, texture(IMG_WHITEFONT), "%c", wheelChar);
        drawTextCells(kFrameX, kFrameY, renderer_, font16, kGlyphCell, kGlyphCell, 0, "%c", kFrameGlyph);
    }

    typeName();
    const int turn = input_->query(0, InputQuery::Repeat);
    if (turn & BTN_LEFT) wheelChar -= 1;
    if (turn & BTN_RIGHT) wheelChar += 1;
    if (turn & (BTN_LEFT | BTN_RIGHT)) playSound(SoundId::WheelTurn);
    wheelChar = wrapWheel(wheelChar);
    if (!(input_->query(0, InputQuery::Pressed) & BTN_A)) return false;

    if (wheelChar == kWheelEnd) {
        playSound(SoundId::WheelEnd);
        return true;
    }
    if (wheelChar == kWheelErase)
        eraseNamePlace();
    else
        enterNameCharacter(wheelChar);
    return false;
}

void SingleGameScene::eraseNamePlace() {
    playSound(SoundId::WheelErase);
    if (nameCursor > 0) nameCursor -= 1;
    name[nameCursor] = ' ';
}

void SingleGameScene::enterNameCharacter(int code) {
    playSound(SoundId::WheelEnter);
    if (nameCursor == kNameLength) nameCursor = kNameLength - 1;
    name[nameCursor] = static_cast<char>(code);
    nameCursor += 1;
    if (nameCursor == kNameLength) wheelChar = kWheelEnd;
}

// Typed letters take a place as the wheel's would, without turning it; once
// the third is in, the wheel stands on END, so confirming finishes.
void SingleGameScene::typeName() {
    for (const char typed : input_->typed()) {
        if (typed == '\b')
            eraseNamePlace();
        else
            enterNameCharacter(typed);
    }
}

}  // namespace morvane
