// The single-player game as one value: the well fades in, the player picks a
// mode, a count-down runs, the board plays until it tops out or reaches level
// 1000, a curtain rises over the well, the result shows, a ranking score takes
// a name, a continue is offered, and the game fades out. step() advances one
// frame from the players' buttons alone and returns its sounds; the picture
// (singleview/SingleGameView.h) only reads the value. Files, the recorder and the
// next screen stay with the scene, which acts on what `report` says.
#pragma once

#include <array>
#include <cstdint>

#include "board/Board.h"
#include "board/RuleTables.h"
#include "core/FrameCues.h"
#include "core/Random.h"
#include "input/FrameInput.h"
#include "records/HighScoreEntry.h"
#include "single/BackgroundFade.h"

namespace morvane {

enum class SinglePhase : int {
    Setup = 0,
    PanelFadeIn = 1,
    NewGame = 2,
    ModeSelect = 3,
    CountDown = 4,
    Play = 5,
    CurtainRise = 6,
    Result = 7,
    NameEntry = 8,
    ContinuePrompt = 9,
    ExitFade = 10,
};

inline constexpr int kNoMode = -1;        // mode while the mode menu is open
inline constexpr int kFinalLevel = 1000;  // reaching it clears the game
inline constexpr int kTopGrade = 7;       // SS
inline constexpr int kWheelFirst = 32;    // the blank, first code of the name wheel
inline constexpr int kWheelErase = 123;   // '{' on the wheel: step back one place
inline constexpr int kWheelEnd = 124;     // '|' on the wheel: the name is finished
inline constexpr int kWheelStart = 'A';
inline constexpr float kTopOutCurtainFrames = 120;  // curtain after a top-out
inline constexpr float kClearCurtainFrames = 240;   // longer curtain after level 1000
inline constexpr int kRankedPlaces = 10;            // places of each mode's score table

using NameText = std::array<char, kNameLength + 1>;
inline constexpr NameText kBlankName{' ', ' ', ' ', '\0'};

// Each mode's table scores, best first: all the game needs to know whether a
// result ranks and where.
using TableScores = std::array<std::array<int, kRankedPlaces>, kGameModeCount>;

class HighScoreTable;

// The scores of the score tables as they stand.
TableScores tableScoresOf(const HighScoreTable& table);

// The place a score would take among a mode's scores: the first whose score
// is strictly lower, so an equal score ranks below; -1 when it beats none or
// the mode is none.
int rankAmong(const TableScores& table, int score, int mode);

// Where the generator and the board's carried counters stood before the board
// drew a game's first piece: what a replay of the game starts from.
struct BoardStart {
    std::uint32_t random = 0;
    PieceRandomizer randomizer;
    int gravityTimer = 0;
    int lockTimer = 0;
    bool operator==(const BoardStart&) const = default;
};

// What a frame tells the scene to do outside the game.
struct SingleReport {
    bool gameSeeded = false;   // a new game took its seed this frame: its recording starts
    bool nameEntered = false;  // the name is complete: the record is stored now
    bool leaves = false;       // the fade-out has ended: on to the ranking screen
    bool operator==(const SingleReport&) const = default;
};

// The figures as this frame's picture showed them, where the step went on to
// change them after the moment the picture was taken (a menu drawn before it
// reads the buttons, a pop-up counter that moves on once drawn, a phase that
// hands over at the end of the frame).
struct SingleFrameShown {
    SinglePhase phase = SinglePhase::Setup;
    int timer = 0;
    float anim = 0;
    BackgroundFade fader;
    int mode = kNoMode;
    int menuCursor = 0;
    int comboPopup = 0;
    int gradeFlash = 0;
    int gainPopup = 0;
    NameText name = kBlankName;
    int nameCursor = 0;
    int wheelChar = kWheelStart;
    int rank = -1;  // the place the name is entered for
    bool operator==(const SingleFrameShown&) const = default;
};

class SingleGame {
public:
    SingleGame() = default;
    // `rules` must outlive the value and its copies; `tableScores` are the
    // score tables as the game starts.
    SingleGame(const RuleTables& rules, const TableScores& tableScores) : table(tableScores), rules_(&rules) {}

    // One frame. Phases count frames in `timer`: a phase's work runs, then the
    // timer adds 1; a phase change sets it to 0, so a phase sees 1 in its
    // first frame after the change.
    FrameCues step(const FrameInput& input);

    // FNV-1a 64 over: phase, timer, anim, mode, menuCursor, score, grade,
    // level, playTime, fallCount, combo, erased, lastGain, lastRows, the three
    // pop-up counters, stackHigh, continueDigit, name, nameCursor, wheelChar,
    // the fader, the generator's state, boardResetDue, and of the board its
    // cells, piece (place, cells, colour), phase, next kind, delay, lock and
    // gravity timers, frame count, randomizer counters, pending lock report
    // and cleared rows. Left out: the copy of the tables (the scene's files),
    // boardStart, this frame's report and picture, the particles.
    std::uint64_t checksum() const;
    bool operator==(const SingleGame&) const = default;

    SinglePhase singlePhase() const { return static_cast<SinglePhase>(phase); }
    GameMode gameMode() const { return static_cast<GameMode>(mode); }
    const RuleTables& rules() const { return *rules_; }
    // Turns the board's report of a locked piece into levels, score and grade.
    void accountLock(FrameCues& cues);
    // The place this game's score takes in its mode's table, or -1.
    int rank() const { return rankAmong(table, score, mode); }

    int phase = static_cast<int>(SinglePhase::Setup);
    int timer = 0;
    float anim = 0;  // the phase's moving figure: a falling digit, the curtain, the name band
    BackgroundFade fader;
    int mode = kNoMode;
    int menuCursor = 0;
    int score = 0;
    int grade = 0;
    int level = 0;
    int playTime = 0;  // frames
    int fallCount = 0;
    int combo = 0;
    int erased = 0;
    int lastGain = 0;
    int lastRows = 0;
    int comboPopup = 0;
    int gradeFlash = 0;
    int gainPopup = 0;
    bool stackHigh = false;  // the danger music plays
    int continueDigit = 0;   // the continue count's digit last shown
    NameText name = kBlankName;
    int wheelChar = kWheelStart;
    int nameCursor = 0;
    Board board;
    Random random;               // carries from one game to the next; a new game seeds it
    bool boardResetDue = false;  // a continue: the board is reset as the new game starts
    BoardStart boardStart;       // the last reset's starting point
    TableScores table{};
    SingleReport report;
    SingleFrameShown shown;

private:
    void setupPhase(FrameCues& cues);
    void panelFadeInPhase(FrameCues& cues);
    void newGamePhase(const FrameInput& input, FrameCues& cues);
    void modeSelectPhase(const PlayerInput& player, FrameCues& cues);
    void countDownPhase(FrameCues& cues);
    void playPhase(const PlayerInput& player, FrameCues& cues);
    void curtainRisePhase(FrameCues& cues);
    void resultPhase(FrameCues& cues);
    void nameEntryPhase(const FrameInput& input, FrameCues& cues);
    void continuePromptPhase(const PlayerInput& player, FrameCues& cues);
    void exitFadePhase(FrameCues& cues);

    void enterPhase(SinglePhase next, bool resetTimer);
    void resetBoard();
    void showBackground();
    void showHud();
    void chooseMode(const PlayerInput& player, FrameCues& cues);
    void enterSection(int section, FrameCues& cues);
    bool takeName(const FrameInput& input, FrameCues& cues);
    void eraseNamePlace(FrameCues& cues);
    void enterNameCharacter(int code, FrameCues& cues);
    void playCountDownSounds(FrameCues& cues) const;
    void playGameMusic(int fadeFrames, FrameCues& cues);
    void playContinueTick(int digit, FrameCues& cues);

    const RuleTables* rules_ = nullptr;
};

}  // namespace morvane
