// The single-player game: the well fades in, the player picks a mode, a
// count-down runs, the board plays until it tops out or reaches level 1000, a
// curtain rises over the well, the result shows, a ranking score takes a name,
// a continue is offered, and the scene fades out to the ranking screen.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/RuleTables.h"
#include "core/Random.h"
#include "graphics/BackgroundFader.h"
#include "records/HighScoreTable.h"
#include "replay/ReplayRecorder.h"
#include "scene/Scene.h"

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

struct ScreenPoint {
    int x = 0;
    int y = 0;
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

class SingleGameScene : public Scene {
public:
    // Reads the score tables and the rule tables from the data folder.
    explicit SingleGameScene(const std::string& dataFolder = kScoreFolder);

    void update() override;
    bool running() const override {
        return singlePhase() == SinglePhase::CountDown || singlePhase() == SinglePhase::Play;
    }
    void heldByPause() override { recorder.captureHeld(input_->lastRaw()); }
    bool guardsProgress() const override;
    void keepProgress() override;
    bool escapeGoesBack() const override;

    // Draws the mode menu and moves its cursor; the chosen mode, or kNoMode.
    int modeMenu();
    // Turns the board's report of a locked piece into levels, score and grade.
    void accountLock();
    // Play time, the figures panel and the pop-ups.
    void drawHud();
    void drawComboPopup();
    void drawGradeFlash();
    void drawGainPopup();
    // Draws the name wheel and reads the player; true once END is confirmed.
    bool nameEntry();
    // Stores this game's score under the name entered so far, with the
    // game's replay when it has one; false when the table was not saved.
    bool saveRecordWithReplay();

    SinglePhase singlePhase() const { return static_cast<SinglePhase>(phase); }

    int lastGain = 0;
    HighScoreTable scores;
    int menuCursor = 0;
    float anim = 0;
    BackgroundFader fader;
    int mode = kNoMode;
    int gradeFlash = 0;
    int comboPopup = 0;
    int gainPopup = 0;
    int lastRows = 0;
    std::array<char, kNameLength + 1> name{' ', ' ', ' ', '\0'};
    int wheelChar = kWheelStart;
    int nameCursor = 0;
    int score = 0;
    int grade = 0;
    int level = 0;
    int playTime = 0;  // frames
    int fallCount = 0;
    int combo = 0;
    int erased = 0;
    bool stackHigh = false;  // the danger music plays
    int continueDigit = 0;   // the continue count's digit last shown
    Board board;
    ScreenPoint boardOrigin{};
    RuleTables rules;
    ReplayRecorder recorder;  // the game being played, from its seeding to its result

private:
    void setupPhase();
    void panelFadeInPhase();
    void newGamePhase();
    void modeSelectPhase();
    void countDownPhase();
    void playPhase();
    void curtainRisePhase();
    void resultPhase();
    void nameEntryPhase();
    void continuePromptPhase();
    void exitFadePhase();

    void enterPhase(SinglePhase next, bool resetTimer);
    void drawCountDownDigit();
    void drawStartSign();
    void drawResultTexts(int font);
    void drawNameEntryTexts();
    void enterSection(int section);
    void playCountDownSounds();
    void playGameMusic(int fadeFrames);
    void playContinueTick(int digit);
    void drawCurtain(float y, int height);
    void drawBand(int height);
    void drawBackground() { fader.draw(*renderer_); }
    void drawPanel(int alpha, bool withBack);
    void drawCells();
    void resetBoard() {
        randomBeforeReset_ = random_->state();
        boardBeforeReset_ = {board.randomizer.slots, board.gravityTimer, board.lockTimer};
        board.reset(rules, *random_);
    }
    void recordFrame();
    bool goBackOnEscape();
    void noteNewRecord(int place);
    struct HintText {
        std::string text;
        bool explains = false;  // says what something is, rather than which key does it
    };
    void drawHintColumn(const std::vector<HintText>& lines);
    void drawModeHints();
    void drawNameEntryHint();
    void drawContinueHint();
    void typeName();
    void enterNameCharacter(int code);
    void eraseNamePlace();
    int flashFont() const;
    GameMode gameMode() const { return static_cast<GameMode>(mode); }

    std::optional<RuleError> ruleError_;  // the rule files could not be used: the game quits
    std::string dataFolder_;
    std::uint32_t randomBeforeReset_ = 0;  // where the generator stood before the board drew its first piece
    BoardCarry boardBeforeReset_;          // what the board brought from the game before
};

}  // namespace morvane
