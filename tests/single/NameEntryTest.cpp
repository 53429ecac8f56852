// The name wheel: turning and its wrap between the blank and END, erasing,
// the jump to END after the third character, finishing an untouched name,
// and the blinking cursor.
#include "SingleGameHarness.h"

namespace morvane {
namespace {

class SingleNameEntry : public test::SingleGameHarness {
protected:
    // The name entry as the result leaves it, for a score that ranks first.
    void SetUp() override {
        openMenu();
        SingleGame& s = game();
        s.mode = static_cast<int>(GameMode::Easy);
        s.score = 100;
        s.phase = static_cast<int>(SinglePhase::NameEntry);
        s.name = {' ', ' ', ' ', '\0'};
        s.nameCursor = 0;
        s.wheelChar = kWheelStart;
        s.anim = 72;
    }

    std::string name() { return game().name.data(); }

    // Confirms the code the wheel is set to.
    void enter(int code) {
        game().wheelChar = code;
        press(BTN_A);
    }

    // The glyph drawn last at a place of the 16x16 font.
    char glyphAt(float x, float y) const {
        const std::vector<DrawRecord> draws = drawsAt(IMG_FONT16, x, y);
        if (draws.empty()) return '\0';
        return static_cast<char>(draws.back().source.left / 16 + 32);
    }
};

TEST_F(SingleNameEntry, EraseAtPlaceZeroBlanksTheFirstCharacterAndStaysThere) {
    press(BTN_A);
    EXPECT_EQ(name(), "A  ");
    EXPECT_EQ(game().nameCursor, 1);
    enter(kWheelErase);
    EXPECT_EQ(name(), "   ");
    EXPECT_EQ(game().nameCursor, 0);
    enter('Q');
    game().nameCursor = 0;  // a character under the cursor at place 0
    enter(kWheelErase);
    EXPECT_EQ(name(), "   ");
    EXPECT_EQ(game().nameCursor, 0);
}

// Typed letters take places as the wheel's do, several in one frame in
// order, without turning the wheel until the third puts it on END; a typed
// Backspace erases; A then ends the entry with the typed name stored.
TEST_F(SingleNameEntry, TypedLettersAndBackspaceFillTheNameLikeTheWheel) {
    for (const char c : std::string("KQ\bIT")) input.type(c);
    step();
    EXPECT_EQ(name(), "KIT");
    EXPECT_EQ(game().wheelChar, kWheelEnd);
    input.type('\b');
    step();
    EXPECT_EQ(name(), "KI ");
    input.type('M');
    step();
    EXPECT_EQ(name(), "KIM");
    step();
    EXPECT_EQ(name(), "KIM") << "a letter is typed once";
    press(BTN_A);
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt);
    EXPECT_STREQ(scene().scores.entries[static_cast<int>(GameMode::Easy)][0].name.data(), "KIM");
}

TEST_F(SingleNameEntry, ThirdCharacterJumpsToEndAndAnotherOneReplacesIt) {
    enter('X');
    enter('Y');
    EXPECT_EQ(game().wheelChar, 'Y');
    enter('Z');
    EXPECT_EQ(name(), "XYZ");
    EXPECT_EQ(game().nameCursor, 3);
    EXPECT_EQ(game().wheelChar, kWheelEnd);
    enter('Q');
    EXPECT_EQ(name(), "XYQ");
    EXPECT_EQ(game().wheelChar, kWheelEnd);
    enter(kWheelErase);
    EXPECT_EQ(name(), "XY ") << "erase after three characters blanks the third";
    EXPECT_EQ(game().nameCursor, 2);
    EXPECT_EQ(phase(), SinglePhase::NameEntry);
}

TEST_F(SingleNameEntry, WheelWrapsBetweenTheBlankAndEnd) {
    game().wheelChar = kWheelFirst;
    press(BTN_LEFT);
    EXPECT_EQ(game().wheelChar, kWheelEnd);
    press(BTN_RIGHT);
    EXPECT_EQ(game().wheelChar, kWheelFirst);
    step();
    EXPECT_EQ(test::textDrawn(drawsOf(IMG_FONT), 152), "vwxyz{| !\"#$%&'") << "the blank follows END";
    EXPECT_EQ(drawsAt(IMG_FONT, 86, 152).at(0).alpha, 31);
    EXPECT_EQ(drawsAt(IMG_FONT, 156, 152).at(0).alpha, 254);
}

TEST_F(SingleNameEntry, EndOnAnUntouchedNameStoresThreeBlanks) {
    game().wheelChar = kWheelFirst;
    press(BTN_LEFT);
    tap(BTN_A);
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt);
    const HighScoreTable stored(data.path().string());
    EXPECT_EQ(std::string(stored.entries[0][0].name.data()), "   ");
    EXPECT_EQ(stored.entries[0][0].score, 100);
}

TEST_F(SingleNameEntry, CursorAlternatesWithTheWheelCharacterEveryFifteenFrames) {
    enter('K');
    for (int t : {29, 30, 44, 45}) {
        game().timer = t;
        step();
        EXPECT_EQ(glyphAt(136 + 16, 120), (t / 15) % 2 == 1 ? '~' : 'K') << t;
        EXPECT_EQ(glyphAt(136, 120), 'K') << "the name itself";
        const bool lit = t % 4 == 0;
        EXPECT_EQ(drawsAt(IMG_WHITEFONT, 156, 152).size(), lit ? 1u : 0u) << t;
        EXPECT_EQ(glyphAt(152, 148), lit ? '}' : '\0') << t;
    }
}

}  // namespace
}  // namespace morvane
