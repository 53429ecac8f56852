// The ranking screen's replays: which records kept one, choosing a row of
// the shown page, and watching the replay in place of the screen, whose
// clock stands still meanwhile.
#include <cstdio>
#include <filesystem>

#include "app/TextureIds.h"
#include "graphics/Text.h"
#include "input/InputState.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "screens/RankingScene.h"

namespace morvane {

namespace {

constexpr int kMarkDx = 300;      // pixels from a row's position: the replay mark
constexpr int kCursorDx = 0;      // ... the cursor
constexpr int kSmallGlyphDy = 4;  // 8-pixel glyphs centred on the 16-pixel row text
constexpr int kNoticeFrames = 180;
constexpr int kNoticeX = 44;  // pixels
constexpr int kNoticeY = 228;

}  // namespace

void RankingScene::findReplays() {
    for (int mode = 0; mode < kGameModeCount; ++mode)
        for (int place = 0; place < kPlaces; ++place)
            hasReplay[mode][place] = std::filesystem::exists(
                recordReplayPath(scoreFolder_, static_cast<GameMode>(mode), scores.entries[mode][place]));
}

bool RankingScene::watchReplay() {
    if (!viewer_) return false;
    viewer_->setHintLine(replayHintLine(buttonName(BTN_C), buttonName(BTN_D), buttonName(BTN_A)));
    if (!viewer_->update(*input_)) viewer_.reset();
    return true;
}

void RankingScene::chooseReplay() {
    const int pressed = input_->query(0, InputQuery::Pressed);
    if (pressed & BTN_UP) replayCursor = replayCursor <= 0 ? kPageRows - 1 : replayCursor - 1;
    if (pressed & BTN_DOWN) replayCursor = replayCursor < 0 ? 0 : (replayCursor + 1) % kPageRows;
    if (noticeFrames > 0) {
        --noticeFrames;
        drawText(kNoticeX, kNoticeY, renderer_, texture(IMG_FONT), "This replay cannot be played.");
    }
    if (pressed & BTN_B) {
        const int entry = chosenEntry();
        if (entry >= 0) startReplay(entry);
    }
}

// Without a chosen row, B plays the best record of the page that has a replay.
int RankingScene::chosenEntry() const {
    if (replayCursor >= 0) {
        const int entry = firstEntry + replayCursor;
        return hasReplay[mode][entry] ? entry : -1;
    }
    for (int entry = firstEntry; entry < firstEntry + kPageRows; ++entry)
        if (hasReplay[mode][entry]) return entry;
    return -1;
}

void RankingScene::startReplay(int entry) {
    const std::string path = recordReplayPath(scoreFolder_, static_cast<GameMode>(mode), scores.entries[mode][entry]);
    ReplayError error{};
    std::optional<Replay> replay = loadReplay(path, scoreFolder_, error);
    if (!replay) {
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.what.c_str());
        noticeFrames = kNoticeFrames;
        return;
    }
    viewer_.emplace(std::move(*replay), *renderer_, textures_, scoreFolder_);
}

void RankingScene::drawReplayMarks(int row, int entry, int x, int y) {
    if (hasReplay[mode][entry]) drawText(x + kMarkDx, y + kSmallGlyphDy, renderer_, texture(IMG_FONT), "R");
    if (row == replayCursor) drawText(x + kCursorDx, y + kSmallGlyphDy, renderer_, texture(IMG_WHITEFONT), ">");
}

}  // namespace morvane
