// Key scripts for the headless runner: keyboard and pad lines, comments, and
// errors that point at the offending line.
#include <gtest/gtest.h>

#include "KeyScript.h"

namespace morvane {
namespace {

// A leading comment line, a blank line and a comment after a key all drop out, so the six lines
// give four events in file order. A keyboard line carries pad -1. A pad direction such as
// PAD2.LEFT maps to the matching Key with padButton -1, while PAD0.B31 names button 31 by number.
TEST(KeyScript, ReadsKeyboardAndPadLinesAndSkipsComments) {
    ScriptError error;
    const auto script = parseKeyScript("# start\n10 +Z\n\n12 -Z  # let go\n20 +PAD2.LEFT\n21 +PAD0.B31\n", error);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->events.size(), 4u);
    EXPECT_EQ(script->events[0].frame, 10);
    EXPECT_TRUE(script->events[0].down);
    EXPECT_EQ(script->events[0].key, Key::Z);
    EXPECT_EQ(script->events[0].pad, -1);
    EXPECT_FALSE(script->events[1].down);
    EXPECT_EQ(script->events[2].pad, 2);
    EXPECT_EQ(script->events[2].key, Key::Left);
    EXPECT_EQ(script->events[2].padButton, -1);
    EXPECT_EQ(script->events[3].padButton, 31);
}

TEST(KeyScript, ReadsPauseConfirmSecondPlayerStartAndFocusLines) {
    ScriptError error;
    const auto script =
        parseKeyScript("1 +P\n2 +ENTER\n3 +SPACE\n4 +UP2\n5 +D2\n6 +PAD3.START\n7 -FOCUS\n8 +FOCUS\n", error);
    ASSERT_TRUE(script) << error.message;
    ASSERT_EQ(script->events.size(), 8u);
    const Key keys[] = {Key::Pause, Key::Enter, Key::Space, Key::Up2, Key::D2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(script->events[i].key, keys[i]) << i;
    EXPECT_EQ(script->events[5].pad, 3);
    EXPECT_EQ(script->events[5].padButton, kPadStart);
    // A FOCUS line is marked by its focus flag; its sign sets down just as it does for a key.
    EXPECT_TRUE(script->events[6].focus);
    EXPECT_FALSE(script->events[6].down);
    EXPECT_TRUE(script->events[7].down);
}

TEST(KeyScript, ReportsTheFirstBadLine) {
    const std::pair<const char*, int> cases[] = {
        {"1 +Z\nten +Z\n", 2}, {"0 +Z\n", 1},        {"5 Z\n", 1},           {"5 +Q\n", 1},
        {"5 +PAD4.UP\n", 1},   {"5 +PAD1.B32\n", 1}, {"5 +PAD1.ESC\n", 1},   {"5 +Z extra\n", 1},
        {"5 +PAD1.P\n", 1},    {"5 +PAD1.UP2\n", 1}, {"5 +PAD1.FOCUS\n", 1},
    };
    for (const auto& [text, line] : cases) {
        ScriptError error;
        EXPECT_FALSE(parseKeyScript(text, error)) << text;
        EXPECT_EQ(error.line, line) << text;
        EXPECT_FALSE(error.message.empty());
    }
}

}  // namespace
}  // namespace morvane
