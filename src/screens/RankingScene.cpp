#include "screens/RankingScene.h"

#include <algorithm>
#include <utility>

#include "graphics/Atlas.h"
#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"

namespace morvane {

namespace {

constexpr int kTableFrames = 1000;  // each mode's table, two pages
constexpr int kPageFrames = 500;
constexpr int kSlideOutAfter = 400;  // frames into a page; the slide-out runs until the page ends
constexpr int kFadeOutStart = 3900;  // counter at which the screen ends by itself
constexpr int kFadeAlphaStep = 5;    // alpha per frame
constexpr int kShownAlpha = 254;     // the overlay's alpha once the screen is up
constexpr int kMusicFadeFrames = kShownAlpha / kFadeAlphaStep;  // the menu music comes in with the fade
constexpr int kCell = 16;                                       // font16 cells, pixels
constexpr int kRowTextDy = 25;                                  // pixels from a row's position to its text
constexpr int kTimeTextSize = 9;                                // "mm:ss:hh" and its terminator
constexpr int kBlinkFrames = 16;                                // the new record's row shows and hides this long
constexpr int kPages = kGameModeCount * kTableFrames / kPageFrames;
constexpr int kHintsTop = 204;         // pixels, below the last row
constexpr int kHintSpacing = 10;       // pixels
constexpr int kChosenNumberShift = 5;  // pixels: room for the cursor left of "10"

// The page's frame that a chosen row holds: the last before the slide-out,
// and on the last page the last before the screen fades out.
int lastFrameHeld(int counter) { return std::min(counter - counter % kPageFrames + kSlideOutAfter, kFadeOutStart - 1); }

constexpr const char* kModeNames[kGameModeCount] = {"EASY", "NORMAL", "MASTER", "DEATH"};

struct FixedText {
    const char* text;
    int x;
    int y;
    int spacing;  // pixels between characters
};

constexpr FixedText kFixedTexts[] = {
    {"Score Ranking", 64, 10, -2}, {"Name", 40, 60, -4},  {"Score", 96, 60, -6},
    {"Level", 156, 60, -6},        {"Time", 212, 60, -4},
};

struct TextPosition {
    int x;
    int y;
};

constexpr TextPosition kModeNamePos = {110, 40};

}  // namespace

RankingScene::RankingScene(std::string scoreFolder) : scores(scoreFolder), scoreFolder_(std::move(scoreFolder)) {
    findReplays();
    resetRows();
    timer = kFadeInStart;
}

void RankingScene::update() {
    if (watchReplay()) return;
    takeNewRecord();
    const int counter = holdPage(turnPageByHand(timer));
    playMusic(MusicTrack::Title, kMusicFadeFrames);
    drawBackground();
    if (counter < 0) fadeIn();
    if (counter == 0) fadeAlpha = kShownAlpha;
    if (counter % kPageFrames == 0) resetRows();
    if (counter >= 0) {
        // The fade-out ends the screen before the clock reaches 3951; the bound only guards the index.
        mode = (std::min(counter / kTableFrames, kGameModeCount - 1) + firstMode) % kGameModeCount;
        modeName = kModeNames[mode];
    }
    // On another page the chosen row starts again at the top.
    if (counter >= 0 && counter / kPageFrames != shownPage_ && replayCursor >= 0) replayCursor = 0;
    if (counter >= 0) shownPage_ = counter / kPageFrames;
    if (counter % kTableFrames == 0)
        firstEntry = 0;
    else if (counter % kPageFrames == 0)
        firstEntry = kPageRows;
    if (counter >= 0) drawPage(firstEntry);
    moveRows(counter);
    if (counter >= 0) chooseReplay();
    if (counter >= 0) drawHints();
    if ((input_->query(0, InputQuery::Pressed) & BTN_A) && !exitRequested) {
        exitRequested = true;
        playSound(SoundId::MenuBack);
    }
    const bool held = replayCursor >= 0 && counter >= 0 && counter == lastFrameHeld(counter);
    timer = exitRequested || counter >= kFadeOutStart ? fadeOut() : held ? counter : counter + 1;
}

// A chosen row keeps its page up: the clock stops before the slide-out, and
// a row chosen while the page slides out brings the page back.
int RankingScene::holdPage(int counter) {
    if (counter < 0 || exitRequested || replayCursor < 0 || counter <= lastFrameHeld(counter)) return counter;
    return counter - counter % kPageFrames;
}

// Left and right go to the start of the page before or after, which then
// runs its usual time; there is no page before the first or after the last.
int RankingScene::turnPageByHand(int counter) {
    if (counter < 0 || exitRequested) return counter;
    const int pressed = input_->query(0, InputQuery::Pressed);
    const int page = counter / kPageFrames;
    if ((pressed & BTN_RIGHT) && page + 1 < kPages) counter = (page + 1) * kPageFrames;
    if ((pressed & BTN_LEFT) && page > 0) counter = (page - 1) * kPageFrames;
    if (counter != timer) playSound(SoundId::MenuCursor);
    return counter;
}

// Two lines under the rows, above the place of the notice.
void RankingScene::drawHints() {
    const int font = texture(IMG_FONT);
    // Short forms: the corners' hexagons leave about 33 characters free.
    drawHintLine(
        *renderer_, font,
        "R:REPLAY " + buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ":ROW " + buttonName(BTN_B) + ":PLAY IT",
        kHintsTop);
    drawHintLine(*renderer_, font,
                 buttonName(BTN_LEFT) + "/" + buttonName(BTN_RIGHT) + ":PAGE " + buttonName(BTN_A) + ":TITLE ESC:QUIT",
                 kHintsTop + kHintSpacing);
}

void RankingScene::resetRows() {
    rowPos = kRowStarts;
    slideRow = 0;
    slideStep = 0;
}

// The last frames of each page slide it out; all the others fly rows in,
// which leaves rows that are in place where they are.
void RankingScene::moveRows(int counter) {
    const int pageFrame = counter % kPageFrames;
    if (pageFrame > kSlideOutAfter)
        slideOut();
    else
        slideRow = slideIn(slideRow);
}

int RankingScene::slideIn(int row) {
    RowPosition& pos = rowPos[row];
    if (pos.x == 0) {
        slideStep = 0;
        ++row;
    } else {
        slideStep = slideInStep(pos.x);
        pos.x += row % 2 == 0 ? slideStep : -slideStep;
        pos.y += slideStep;
    }
    return row >= kPageRows ? 0 : row;
}

void RankingScene::slideOut() {
    slideStep = slideOutStep(rowPos[0].x);
    for (RowPosition& pos : rowPos) pos.x += slideStep;
}

void RankingScene::drawPage(int first) {
    drawTextCells(kModeNamePos.x, kModeNamePos.y, renderer_, texture(IMG_FONT16), kCell, kCell, -2, "%s", modeName);
    for (int row = 0; row < kPageRows; ++row) drawRow(row, first + row);
}

// Taken once, so that the next visit of the screen marks nothing.
void RankingScene::takeNewRecord() {
    if (notes_ == nullptr || (notes_->newRecordMode < 0 && notes_->playedMode < 0)) return;
    newRecordMode = notes_->newRecordMode;
    newRecordPlace = notes_->newRecordPlace;
    if (notes_->playedMode >= 0) firstMode = notes_->playedMode;
    *notes_ = {};
}

void RankingScene::drawRow(int row, int entry) {
    const bool blinkedOut = mode == newRecordMode && entry == newRecordPlace && (timer / kBlinkFrames) % 2 == 1;
    if (blinkedOut) return;
    const HighScoreEntry& e = scores.entries[mode][entry];
    const int x = rowPos[row].x;
    const int y = rowPos[row].y + kRowTextDy;
    const int font = texture(IMG_FONT16);
    char time[kTimeTextSize];
    const int numberX = x + 8 + (row == replayCursor ? kChosenNumberShift : 0);
    drawTextCells(numberX, y, renderer_, font, kCell, kCell, -6, "%2d", entry + 1);
    drawTextCells(x + 40, y, renderer_, font, kCell, kCell, -2, "%s", e.name.data());
    drawTextCells(x + 96, y, renderer_, font, kCell, kCell, -6, "%d", e.score);
    drawTextCells(x + 164, y, renderer_, font, kCell, kCell, -6, "%4d", e.level);
    drawTextCells(x + 212, y, renderer_, font, kCell, kCell, -6, "%s", formatTime(e.time, time));
    drawReplayMarks(row, entry, x, y);
}

void RankingScene::drawBackground() {
    drawImage(IMG_SCOREBG, 255);
    for (const FixedText& text : kFixedTexts)
        drawTextCells(text.x, text.y, renderer_, texture(IMG_FONT16), kCell, kCell, text.spacing, "%s", text.text);
}

// Images cover the screen from its corner in their own blend mode; blank.bmp's
// mode keeps alpha / 255 of the picture beneath, which is how the screen fades.
void RankingScene::drawImage(int imageIndex, int alpha) {
    renderer_->setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    renderer_->draw(texture(imageIndex), 0, 0, true, alpha, 255, 255, 255);
}

void RankingScene::fadeIn() {
    drawImage(IMG_BLANK, fadeAlpha);
    fadeAlpha += kFadeAlphaStep;
}

int RankingScene::fadeOut() {
    drawImage(IMG_BLANK, fadeAlpha);
    fadeAlpha -= kFadeAlphaStep;
    if (fadeAlpha <= 0) request(SceneId::Title);
    return timer + 1;
}

}  // namespace morvane
