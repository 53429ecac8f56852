// The single-player screen's hint lines: what each mode is, and which keys
// (or pad buttons) go on from the mode menu, the name entry and the continue
// count. They sit above the well, where nothing else is drawn, and only draw.
#include <array>
#include <string>

#include "app/TextureIds.h"
#include "graphics/HintLine.h"
#include "input/Buttons.h"
#include "single/SingleGameScene.h"

namespace morvane {

namespace {

constexpr int kAboutY = 8;   // pixels: the line that says what the chosen mode is
constexpr int kHintsY = 20;  // pixels: the keys

// From the speed tables in data/: how fast pieces fall and where they end up.
// Every mode stops the level at each x99 until a row is cleared, and rewards
// clears that follow each other; the lines say what sets the mode apart.
constexpr std::array<const char*, kGameModeCount> kModeAbout = {
    "EASY: SLOW FALL ALL GAME, STOPS AT EACH x99",
    "NORMAL: SPEEDS UP, INSTANT FALL FROM LEVEL 700",
    "MASTER: INSTANT FALL FROM 300, DROPS AT ONCE FROM 500",
    "DEATH: PIECES DROP AT ONCE, LESS TIME EVERY 100",
};

}  // namespace

void SingleGameScene::drawHint(const std::string& text) { drawHintLine(*renderer_, texture(IMG_FONT), text, kHintsY); }

void SingleGameScene::drawModeHints() {
    drawHintLine(*renderer_, texture(IMG_WHITEFONT), kModeAbout[menuCursor], kAboutY);
    drawHint(buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": MODE   " + buttonName(BTN_A) +
             ": START   ESC: TITLE");
}

// The wheel's own erase and end signs stand for themselves in the line.
void SingleGameScene::drawNameEntryHint() {
    drawHintLine(*renderer_, texture(IMG_WHITEFONT), "TYPE YOUR NAME, BACKSPACE ERASES", kAboutY);
    drawHint("OR " + buttonName(BTN_LEFT) + "/" + buttonName(BTN_RIGHT) + ": WHEEL  " + buttonName(BTN_A) +
             ": TAKE  { ERASES  | ENDS");
}

void SingleGameScene::drawContinueHint() {
    drawHint(buttonName(BTN_A) + ": PLAY AGAIN   HOLD " + buttonName(BTN_B) + ": COUNT FASTER");
}

}  // namespace morvane
