// The ranking screen's replays: which records kept one, choosing a row of
// the shown page, and watching the replay in place of the screen, whose
// clock stands still meanwhile.
#include <cstdio>
#include <memory>

#include "graphics/HintLine.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "screens/RankingScene.h"

namespace morvane {

namespace {

constexpr int kMarkDx = 300;      // pixels from a row's position: the replay mark
constexpr int kCursorDx = 3;      // ... the cursor; the chosen row's number moves right to make room
constexpr int kSmallGlyphDy = 4;  // 8-pixel glyphs centred on the 16-pixel row text
constexpr int kNoticeFrames = 180;
constexpr int kNoticeY = 228;  // pixels; centred between the corners' hexagons
constexpr const char* kCannotPlay = "This replay cannot be played.";
constexpr const char* kNotThisRecord = "This replay is of another record.";
constexpr const char* kNoReplayForRow = "NO REPLAY FOR THIS ROW";
constexpr const char* kNoReplayOnPage = "NO REPLAY ON THIS PAGE";

}  // namespace

void RankingScene::findReplays() {
    for (int mode = 0; mode < kGameModeCount; ++mode)
        for (int place = 0; place < kPlaces; ++place)
            hasReplay[mode][place] =
                recordReplayExists(scoreFolder_, static_cast<GameMode>(mode), scores.entries[mode][place]);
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
        drawHintLine(*renderer_, texture(IMG_FONT), notice, kNoticeY);
    }
    if (pressed & BTN_B) {
        const int entry = chosenEntry();
        if (entry >= 0)
            startReplay(entry);
        else
            showNotice(replayCursor >= 0 ? kNoReplayForRow : kNoReplayOnPage);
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

// A file under the record's name is only played if its header tells of that
// record's game: one put there by hand (another mode's, a versus match) is not.
void RankingScene::startReplay(int entry) {
    const GameMode shownMode = static_cast<GameMode>(mode);
    const std::string path = recordReplayPath(scoreFolder_, shownMode, scores.entries[mode][entry]);
    ReplayError error{};
    std::optional<Replay> replay = loadReplay(path, scoreFolder_, error);
    if (!replay) {
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.what.c_str());
        showNotice(kCannotPlay);
        return;
    }
    if (!replayBelongsTo(*replay, shownMode, scores.entries[mode][entry])) {
        std::fprintf(stderr, "morvane: %s: the replay is not of this record's game\n", path.c_str());
        showNotice(kNotThisRecord);
        return;
    }
    viewer_.emplace(std::make_shared<const Replay>(std::move(*replay)), *renderer_, textures_, scoreFolder_);
}

void RankingScene::showNotice(const char* text) {
    notice = text;
    noticeFrames = kNoticeFrames;
}

void RankingScene::drawReplayMarks(int row, int entry, int x, int y) {
    if (hasReplay[mode][entry]) drawText(x + kMarkDx, y + kSmallGlyphDy, renderer_, texture(IMG_FONT), "R");
    if (row == replayCursor) drawText(x + kCursorDx, y + kSmallGlyphDy, renderer_, texture(IMG_WHITEFONT), ">");
}

}  // namespace morvane
