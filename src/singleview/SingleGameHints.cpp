// The single-player screen's hints: what each mode is, and which keys (or pad
// buttons) go on from the mode menu, play, the name entry and the continue
// count.
// They stand in a column left of the well, where nothing else is drawn (the
// next piece sits above the well, the play time below it), and only draw.
#include <array>
#include <string>
#include <vector>

#include "core/Buttons.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "singleview/SingleGameView.h"
#include "singleview/SingleLook.h"

namespace morvane {

namespace {

constexpr int kColumnX = 4;         // pixels
constexpr int kColumnBottom = 212;  // pixels: the well's lower edge
constexpr int kLineHeight = 9;      // pixels

// From the speed tables in data/: how fast pieces fall as the levels go up.
constexpr std::array<std::array<const char*, 3>, kGameModeCount> kModeSpeed = {{
    {"GENTLE ALL GAME:", "PIECES NEVER FALL", "AT ONCE"},
    {"SPEEDS UP EACH 100", "LEVELS; INSTANT", "FALL FROM 700"},
    {"INSTANT FALL FROM", "LEVEL 300; DROPS", "AT ONCE FROM 500"},
    {"PIECES DROP AT", "ONCE; LESS TIME", "EVERY 100 LEVELS"},
}};

// What every mode shares: where the level stops and what scores.
constexpr std::array<const char*, 3> kModeRules = {"LEVEL STOPS AT x99", "TILL A ROW CLEARS;", "CHAINS SCORE MORE"};

}  // namespace

// Lines bottom-aligned on the well's lower edge; white lines explain, the
// plain ones name the keys.
void SingleGameView::drawHintColumn(const std::vector<HintText>& lines) const {
    int y = kColumnBottom - kLineHeight * static_cast<int>(lines.size());
    for (const HintText& line : lines) {
        drawText(kColumnX, y, &renderer_, texture(line.explains ? IMG_WHITEFONT : IMG_FONT), "%s", line.text.c_str());
        y += kLineHeight;
    }
}

void SingleGameView::drawModeHints() const {
    if (pauseKey_.empty()) return;
    std::vector<HintText> lines;
    for (const char* line : kModeSpeed[game_.menuCursor]) lines.push_back({line, true});
    for (const char* line : kModeRules) lines.push_back({line, true});
    lines.push_back({"", false});
    lines.push_back({buttonName_(BTN_UP) + "/" + buttonName_(BTN_DOWN) + ": MODE", false});
    lines.push_back({buttonName_(BTN_A) + ": START", false});
    lines.push_back({"ESC: TITLE", false});
    drawHintColumn(lines);
}

// The wheel's own erase and end signs stand for themselves.
void SingleGameView::drawNameEntryHint() const {
    if (pauseKey_.empty()) return;
    drawHintColumn({{"TYPE YOUR NAME", true},
                    {"BACKSPACE: ERASE", false},
                    {buttonName_(BTN_LEFT) + "/" + buttonName_(BTN_RIGHT) + ": WHEEL", false},
                    {buttonName_(BTN_A) + ": TAKE LETTER", false},
                    {"{ ERASES  | ENDS", false}});
}

// The keys of play, for a newcomer; the game's own column stays free of them
// in a replay.
void SingleGameView::drawPlayHints() const {
    if (pauseKey_.empty()) return;
    drawHintColumn({{buttonName_(BTN_LEFT) + "/" + buttonName_(BTN_RIGHT) + ": MOVE", false},
                    {buttonName_(BTN_A) + "/" + buttonName_(BTN_B) + ": TURN", false},
                    {buttonName_(BTN_UP) + ": DROP", false},
                    {buttonName_(BTN_DOWN) + ": FASTER", false},
                    {pauseKey_ + ": PAUSE", false},
                    {"ESC: QUIT", false}});
}

void SingleGameView::drawContinueHint() const {
    if (pauseKey_.empty()) return;
    drawHintColumn({{buttonName_(BTN_A) + ": PLAY AGAIN", false}, {"HOLD " + buttonName_(BTN_B) + ": FASTER", false}});
}

}  // namespace morvane
