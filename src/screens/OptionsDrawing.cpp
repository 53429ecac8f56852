// How the options pages look: a quiet background of their own, the page
// name in the large font, rows in the grey font with the cursor's row drawn
// again bright, the changeable value between arrows, and under the rows the
// answer to the last change and setting.ini's problems.
#include <algorithm>

#include "graphics/Atlas.h"
#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/KeyBindings.h"
#include "screens/MenuPage.h"
#include "screens/OptionsScene.h"

namespace morvane {

namespace {

// The message and problem lines begin this far below the last row's slot, wherever the page's row
// count puts it.
constexpr int kMessageGap = 8;  // pixels between the last row and the message
// Counted in wrapped lines, not in problems: one long problem can use up all six, and whatever
// follows is never drawn.
constexpr int kProblemLines = 6;
constexpr int kProblemLineHeight = 10;

const char* pageTitle(OptionsPage page) {
    switch (page) {
        case OptionsPage::Main: return "OPTIONS";
        case OptionsPage::Keys1: return "KEYS 1P";
        case OptionsPage::Keys2: return "KEYS 2P";
        case OptionsPage::Pads: return "PADS";
    }
    return "";
}

}  // namespace

// Called at the end of each update, so every frame shows the page as the step just left it: the
// background and title first, then the rows over them, the footer and the hint line.
void OptionsScene::drawPage() {
    drawMenuPage(*renderer_, textures_, pageTitle(page), IMG_BG00);
    switch (page) {
        case OptionsPage::Main: drawMain(); break;
        case OptionsPage::Keys1:
        case OptionsPage::Keys2: drawKeyPage(); break;
        case OptionsPage::Pads: drawPadPage(); break;
    }
    drawFooter();
    drawHintLine(*renderer_, texture(IMG_FONT), hint(), kHintLineY - 3);
}

// The keys that work on the page and its row, as they are bound.
std::string OptionsScene::hint() const {
    // While a capture waits, update passes no buttons, so only Escape (goBack) can act and the
    // hint names nothing else.
    if (capturing) return "ESC: KEEP THE OLD ONE";
    // Names come from the current bindings, so a key rebound on a key page shows up in this hint
    // on the next frame.
    const std::string rows = buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": ROW  ";
    const std::string sides = buttonName(BTN_LEFT) + "/" + buttonName(BTN_RIGHT);
    const std::string confirm = buttonName(BTN_A);
    switch (page) {
        case OptionsPage::Main: {
            // The same three rows that drawRow gives arrows; the two lists have to agree.
            const bool changes = cursor == kEffectRow || cursor == kMusicRow || cursor == kWindowRow;
            return rows + (changes ? sides + ": CHANGE  " : confirm + ": TAKE  ") + "ESC: TITLE";
        }
        case OptionsPage::Keys1:
        case OptionsPage::Keys2: return rows + confirm + ": NEW KEY  ESC: BACK";
        case OptionsPage::Pads:
            return rows + (cursor == kPadChoiceRow ? sides + ": PAD  " : confirm + ": NEW BUTTON  ") + "ESC: BACK";
    }
    return "";
}

void OptionsScene::drawMain() {
    drawRow(kKeys1Row, "KEYS 1P", "");
    drawRow(kKeys2Row, "KEYS 2P", "");
    drawRow(kPadsRow, "PAD BUTTONS", "");
    drawRow(kEffectRow, "EFFECT VOLUME", std::to_string(volumes.effectVolume));
    drawRow(kMusicRow, "MUSIC VOLUME", std::to_string(volumes.musicVolume));
    drawRow(kWindowRow, "WINDOW", windowText());
    drawRow(kRestoreRow, "RESTORE DEFAULT KEYS", "");
    drawRow(kBackRow, "BACK", "");
}

std::string OptionsScene::windowText() const {
    if (window.fullScreen) return "FULL SCREEN";
    // Capped like changeWindow's position: with a saved zoom of 5 and a largest fitting zoom of 3,
    // the row shows 3 times the frame size.
    const int zoom = std::min(window.zoom, platform_->largestZoom());
    return std::to_string(zoom * kFrameWidth) + "*" + std::to_string(zoom * kFrameHeight);
}

void OptionsScene::drawKeyPage() {
    const std::vector<Key> keys = keysOfPage(page);
    for (size_t row = 0; row < keys.size(); ++row) {
        // Only the row under the cursor asks for a key; the others keep showing their bound key.
        const bool waiting = capturing && cursor == static_cast<int>(row);
        drawRow(static_cast<int>(row), keyLabel(keys[row]),
                waiting ? "PRESS A KEY" : scancodeName(platform_->boundScancode(keys[row])));
    }
    // BACK sits at index keys.size(), which is the row rowCount adds and the cursor value
    // updateKeyPage treats as leaving.
    drawRow(static_cast<int>(keys.size()), "BACK", "");
}

void OptionsScene::drawPadPage() {
    const PadState& pad = input_->pad(padId);
    drawRow(kPadChoiceRow, "PAD", std::to_string(padId + 1) + (pad.present ? "" : " (NOT CONNECTED)"));
    for (int slot = 0; slot < 4; ++slot) {
        const int row = kPadButtonA + slot;
        const bool waiting = capturing && cursor == row;
        // Both branches show the button number; PAD'S OWN marks a pad whose buttons were never
        // set, which follows the controller's own mapping.
        const std::string value =
            waiting ? "PRESS A BUTTON"
            : pad.buttonsConfigured
                ? "BUTTON " + std::to_string(pad.buttons[static_cast<size_t>(slot)])
                : "BUTTON " + std::to_string(pad.buttons[static_cast<size_t>(slot)]) + " (PAD'S OWN)";
        // The slot is 0 to 3 here, so the index stays inside the four letters.
        drawRow(row, std::string(1, "ABCD"[slot]), value);
    }
    drawRow(kPadBackRow, "BACK", "");
}

// Values that left and right change carry arrows on the cursor's row.
void OptionsScene::drawRow(int row, const std::string& label, const std::string& value) {
    const bool sideways = (page == OptionsPage::Main && (row == kEffectRow || row == kMusicRow || row == kWindowRow)) ||
                          (page == OptionsPage::Pads && row == kPadChoiceRow);
    drawMenuRow(*renderer_, textures_, row, label, value, row == cursor, sideways);
}

// setting.ini's problems only on the main page, where there is room.
void OptionsScene::drawFooter() {
    // On the main page this is 8 rows, giving kMenuPageRowsY + 8 × kMenuPageRowHeight + 8.
    int y = kMenuPageRowsY + kMenuPageRowHeight * rowCount() + kMessageGap;
    for (const std::string& line : wrapText(message, kMenuLineChars)) {
        // One glyph's advance left of the row labels, in the white font; each wrapped line moves y
        // down by kProblemLineHeight.
        drawText(kMenuLabelX - kMenuTextAdvance, y, renderer_, texture(IMG_WHITEFONT), "%s", line.c_str());
        y += kProblemLineHeight;
    }
    // Other pages stop after the message, so the problems never crowd a longer key list.
    if (page != OptionsPage::Main) return;
    int shown = 0;
    for (const std::string& problem : problems) {
        for (const std::string& line : wrapText(problem, kMenuLineChars)) {
            // The count rises before the check: the seventh wrapped line returns, dropping it and
            // every later problem.
            if (shown++ >= kProblemLines) return;
            drawText(kMenuLabelX - kMenuTextAdvance, y, renderer_, texture(IMG_FONT_GRAY), "%s", line.c_str());
            y += kProblemLineHeight;
        }
    }
}

}  // namespace morvane
