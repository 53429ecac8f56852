// The ranking screen: the four high-score tables in turn, EASY to DEATH, each
// as two pages of five rows that fly in and later slide out. The screen fades
// in from black and back out, then asks for the title; player 0's A button
// starts the fade-out at once. Rows whose record kept its replay are marked;
// up and down choose a row of the shown page and B plays its replay, after
// which the screen goes on where it stood. While a row is chosen the page
// stays. After a game the tables start with that game's mode and go round.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "playback/ReplayViewer.h"
#include "records/HighScoreTable.h"
#include "scene/Scene.h"
#include "screens/RankingLayout.h"

namespace morvane {

class RankingScene : public Scene {
public:
    // The timer is the page clock: it starts this far below 0, and the tables
    // show from 0 on.
    static constexpr int kFadeInStart = -51;  // frames

    // Reads the score files from the folder.
    explicit RankingScene(std::string scoreFolder = kScoreFolder);

    void update() override;

    // Moves the given row one step toward its place, or passes on to the next
    // row once it is there; returns the row to move next.
    int slideIn(int row);

    int fadeAlpha = 0;
    bool exitRequested = false;
    std::array<RowPosition, kPageRows> rowPos{};
    HighScoreTable scores;
    int slideRow = 0;
    int slideStep = 0;  // pixels of the last slide move
    int mode = 0;       // the GameMode shown
    int firstEntry = 0;
    const char* modeName = "";
    std::array<std::array<bool, kPlaces>, kGameModeCount> hasReplay{};  // by GameMode and place
    int replayCursor = -1;  // the page row chosen for B; -1 until up or down is pressed
    int noticeFrames = 0;   // frames left of the notice why a replay does not play
    const char* notice = "";
    int newRecordMode = -1;  // the record a game has just stored blinks (GameMode, -1: none)
    int newRecordPlace = -1;
    int firstMode = 0;  // the GameMode whose table comes first

    bool watching() const { return viewer_.has_value(); }

private:
    void resetRows();
    void takeNewRecord();
    int holdPage(int counter);
    int turnPageByHand(int counter);
    void drawHints();
    void slideOut();
    void moveRows(int counter);
    void drawPage(int first);
    void drawRow(int row, int entry);
    void drawBackground();
    void drawImage(int imageIndex, int alpha);
    void fadeIn();
    int fadeOut();
    void findReplays();
    bool watchReplay();
    void chooseReplay();
    int chosenEntry() const;
    void startReplay(int entry);
    void showNotice(const char* text);
    void drawReplayMarks(int row, int entry, int x, int y);

    std::string scoreFolder_;
    int shownPage_ = -1;  // the page of the last frame
    std::optional<ReplayViewer> viewer_;
};

}  // namespace morvane
