#include "screens/TitleScene.h"

#include "graphics/Atlas.h"
#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"

namespace morvane {

namespace {

enum Phase { kSlideIn = 0, kMenu = 1, kLeaving = 2 };

constexpr int kItemCount = 5;
constexpr int kFadeFrames = 64;   // slide-in and leaving, frames
constexpr int kIdleFrames = 480;  // menu frames before the ranking screen is shown
constexpr float kMenuX = 192;
constexpr float kFrameX = 184;  // the selection frame sits 8 pixels left of the items
constexpr int kFirstItemY = 128;
constexpr int kItemHeight = 16;
constexpr int kFrameAnimationFrames = 10;
constexpr int kFramesPerAnimationStep = 3;
constexpr int kHintStripHeight = 13;  // pixels, under the hint line
constexpr int kHintStripAlpha = 96;   // blank.bmp keeps this over 255 of the picture

constexpr SceneId kItemScenes[kItemCount] = {SceneId::SingleGame, SceneId::Versus, SceneId::Ranking,
                                             SceneId::WindowSettings, SceneId::Options};

// OPTIONS came after the first four items, whose words fill words.bmp's first
// rows; its narrower words sit in a free corner of the image, centred where
// an item goes.
constexpr int kOptionsItem = 4;
constexpr int kItemWidth = 80;
constexpr int kOptionsWordsX = 192;
constexpr int kOptionsWordsY = 192;  // highlighted one row below
constexpr int kOptionsWidth = 64;

struct ItemWords {
    int x, y, width;
};

ItemWords itemWords(int item, bool highlighted) {
    if (item == kOptionsItem) return {kOptionsWordsX, kOptionsWordsY + (highlighted ? kItemHeight : 0), kOptionsWidth};
    return {highlighted ? kItemWidth : 0, kItemHeight * item, kItemWidth};
}

int itemY(int item) { return kFirstItemY + kItemHeight * item; }

}  // namespace

void TitleScene::update() {
    switch (phase) {
        case kSlideIn: slideInPhase(); break;
        case kMenu: menuPhase(); break;
        case kLeaving: leavingPhase(); break;
        default: break;
    }
    ++timer;
    ++animFrame;
}

void TitleScene::slideInPhase() {
    playMusic(MusicTrack::Title, kFadeFrames);
    if (timer == 0) {
        menuX = 320;
        cursorPos = 240;
        animFrame = 0;
    }
    drawTitlePicture(4 * timer);
    drawSlideIn();
    if (timer >= kFadeFrames) {
        phase = kMenu;
        timer = 0;
        cursor = 0;
        cursorPos = 0;
    }
}

void TitleScene::menuPhase() {
    playMusic(MusicTrack::Title, kFadeFrames);
    drawTitlePicture(255);
    drawHints();
    choice = runMenu();
    if (timer >= kIdleFrames) choice = kTimeoutChoice;
    if (choice != kNoChoice) {
        phase = kLeaving;
        timer = 0;
        cursorPos = kMenuX;
        flySpeed = 2.0f;
        flyAccel = -0.1f;
    }
}

// The menu music goes on into the ranking, the window settings, the options
// and the single-player mode menu, and fades with the picture into versus.
void TitleScene::leavingPhase() {
    if (choice != kTimeoutChoice && kItemScenes[choice] == SceneId::Versus) playMusic(MusicTrack::None, kFadeFrames);
    drawTitlePicture(255 - 4 * timer);
    drawLeaving();
    if (timer >= kFadeFrames) request(choice == kTimeoutChoice ? SceneId::Ranking : kItemScenes[choice]);
}

void TitleScene::drawSlideIn() {
    // Eased before drawing, so the very first frame is already on its way in.
    menuX = (menuX * 7 + kMenuX) / 8;
    cursorPos = (cursorPos * 7 + kFirstItemY) / 8;
    for (int item = 0; item < kItemCount; ++item) drawItem(item, false, menuX, 2 * timer);
    drawSelectionFrame(kFrameX, cursorPos, 4 * timer);
}

int TitleScene::runMenu() {
    cursorPos = (static_cast<float>(cursor) + cursorPos * 3) / 4;
    for (int item = 0; item < kItemCount; ++item)
        if (item != cursor) drawItem(item, false, kMenuX, 128);
    drawItem(cursor, true, kMenuX, 255);
    drawSelectionFrame(kFrameX, static_cast<float>(kFirstItemY + static_cast<int>(kItemHeight * cursorPos + 0.5f)),
                       255);

    const int buttons = input_->query(0, InputQuery::Repeat);
    if (buttons & BTN_UP) --cursor;
    if (buttons & BTN_DOWN) ++cursor;
    if (cursor < 0) cursor = kItemCount - 1;
    if (cursor > kItemCount - 1) cursor = 0;
    if (buttons & (BTN_UP | BTN_DOWN)) playSound(SoundId::MenuCursor);
    if (!(buttons & BTN_A)) return kNoChoice;
    playSound(SoundId::MenuConfirm);
    return cursor;
}

void TitleScene::drawLeaving() {
    for (int item = 0; item < kItemCount; ++item) drawItem(item, false, kMenuX, 127 - 2 * timer);
    flyAccel = flyAccel * 1.05f;
    flySpeed = flySpeed + flyAccel;
    cursorPos = cursorPos + flySpeed;
    if (choice != kTimeoutChoice) drawSelectionFrame(cursorPos, static_cast<float>(itemY(choice)), 255 - 4 * timer);
}

// Over a dark strip, so that the picture's hexagons do not break the line.
void TitleScene::drawHints() {
    renderer_->setSourceRect(0, 0, kFrameWidth, kHintStripHeight);
    renderer_->draw(texture(IMG_BLANK), 0, kHintLineY - 3, true, kHintStripAlpha, 255, 255, 255);
    drawHintLine(
        *renderer_, texture(IMG_FONT),
        buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": CHOOSE  " + buttonName(BTN_A) + ": START  ESC: QUIT");
}

void TitleScene::drawTitlePicture(int alpha) {
    renderer_->setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    renderer_->draw(texture(IMG_TITLE), 0, 0, true, alpha, 255, 255, 255);
}

void TitleScene::drawItem(int item, bool highlighted, float x, int alpha) {
    const ItemWords words = itemWords(item, highlighted);
    renderer_->setSourceRect(words.x, words.y, words.width, kItemHeight);
    const float centred = x + static_cast<float>(kItemWidth - words.width) / 2;
    renderer_->draw(texture(IMG_WORDS), centred, static_cast<float>(itemY(item)), true, alpha, 255, 255, 255);
}

void TitleScene::drawSelectionFrame(float x, float y, int alpha) {
    const int frame = (animFrame / kFramesPerAnimationStep) % kFrameAnimationFrames;
    renderer_->setSourceRect(160, kItemHeight * frame, 96, kItemHeight);
    renderer_->draw(texture(IMG_WORDS), x, y, true, alpha, 255, 255, 255);
}

}  // namespace morvane
