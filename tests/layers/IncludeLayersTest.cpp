// The include check itself: it must flag each way the layers can be broken,
// name the line at fault, and stay quiet about includes that keep the order.
#include <gtest/gtest.h>

#include <fstream>

#include "layers/IncludeLayers.h"
#include "support/TempDir.h"

namespace morvane::test {
namespace {

// The table the cases are judged against has four layers, bottom to top. The game layer holds two
// folders, single and versus, so includes between them stay within one layer and are allowed.
constexpr const char* kTable =
    "core core\n"
    "board board\n"
    "game single versus\n"
    "app app\n";

// Each test parses kTable afresh. A parse failure is reported through EXPECT_TRUE with the
// parser's message, and an empty table is returned so the test still runs its own checks instead
// of throwing from value().
LayerTable table() {
    std::string problem;
    const std::optional<LayerTable> parsed = parseLayerTable(kTable, problem);
    EXPECT_TRUE(parsed) << problem;
    return parsed.value_or(LayerTable{});
}

struct Case {
    const char* what;
    std::vector<IncludeLine> includes;
    std::vector<std::string> expected;  // the start of each problem, in order
};

// Each case compares the whole problem list, so an extra or a missing problem fails as surely as a
// wrong text. A bare "Board.h" resolves beside its includer, so board/Cycle.cpp includes
// board/Board.h and passes. A cycle that contains an upward include is reported only as that
// include. A cycle entered from app lists only the includes on the cycle itself, not app's include
// into it. Both the includer's folder and the target's folder must be in the table.
TEST(IncludeLayers, FlagsEachIncludeThatBreaksTheOrder) {
    const Case cases[] = {
        {"down, beside and within a layer",
         {{"board/Board.h", 3, "core/Random.h"},
          {"board/Cycle.cpp", 1, "Board.h"},
          {"single/Game.cpp", 7, "versus/Garbage.h"},
          {"app/main.cpp", 2, "single/Game.h"}},
         {}},
        {"up one layer",
         {{"board/Drawing.cpp", 6, "app/TextureIds.h"}},
         {"board/Drawing.cpp:6 includes app/TextureIds.h: layer app is above board"}},
        {"up from the bottom",
         {{"core/Random.h", 4, "board/Board.h"}, {"core/Random.h", 5, "core/Bits.h"}},
         {"core/Random.h:4 includes board/Board.h: layer board is above core"}},
        {"folders of one layer in a cycle",
         {{"single/Game.cpp", 7, "versus/Garbage.h"}, {"versus/Garbage.cpp", 9, "single/Game.h"}},
         {"folders include each other in a cycle: single/Game.cpp:7 includes versus/Garbage.h; "
          "versus/Garbage.cpp:9 includes single/Game.h;"}},
        {"a cycle through an upward include is that include",
         {{"board/Board.h", 3, "core/Random.h"}, {"core/Random.h", 4, "board/Board.h"}},
         {"core/Random.h:4 includes board/Board.h: layer board is above core"}},
        {"a cycle in one layer, entered from above",
         {{"app/A.cpp", 1, "single/B.h"},
          {"single/B.cpp", 2, "versus/C.h"},
          {"versus/C.cpp", 3, "single/B.h"},
          {"versus/C.cpp", 4, "board/Board.h"}},
         {"folders include each other in a cycle: single/B.cpp:2 includes versus/C.h; "
          "versus/C.cpp:3 includes single/B.h;"}},
        {"a folder the table lacks",
         {{"tools/Run.cpp", 1, "core/Random.h"}, {"board/Board.h", 8, "net/Link.h"}},
         {"tools/Run.cpp:1 includes core/Random.h: folder tools is in no layer",
          "board/Board.h:8 includes net/Link.h: folder net is in no layer"}},
    };
    const LayerTable layers = table();
    for (const Case& c : cases) {
        EXPECT_EQ(layerProblems(layers, c.includes), c.expected) << c.what;
    }
}

// Layer names keep their line order, and each folder gets the index of its line, so versus on the
// third line gets 2. The second failing parse reuses the same problem string, so its check also
// shows that the earlier message is replaced, not appended to.
TEST(IncludeLayers, TableNamesEveryFolderOnceWithItsPlace) {
    const LayerTable layers = table();
    EXPECT_EQ(layers.layerNames, (std::vector<std::string>{"core", "board", "game", "app"}));
    EXPECT_EQ(layers.layerOfFolder.at("versus"), 2);

    std::string problem;
    EXPECT_FALSE(parseLayerTable("core core\nboard\n", problem));
    EXPECT_EQ(problem, "layer table line 2: layer board has no folder");
    EXPECT_FALSE(parseLayerTable("core core\nboard core\n", problem));
    EXPECT_EQ(problem, "layer table line 2: folder core is named twice");
}

TEST(IncludeLayers, ReadsQuotedIncludesWithTheirLines) {
    TempDir root;
    std::filesystem::create_directories(root.path() / "board");
    std::ofstream(root.file("board/Board.h")) << "// role\n#pragma once\n\n#include <vector>\n"
                                                 "#include \"core/Random.h\"\n  #  include \"Grid.h\"  // beside\n";
    std::ofstream(root.file("board/notes.txt")) << "#include \"app/Game.h\"\n";

    const std::vector<IncludeLine> includes = readIncludes(root.path());
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].file, "board/Board.h");
    EXPECT_EQ(includes[0].line, 5);
    EXPECT_EQ(includes[0].target, "core/Random.h");
    EXPECT_EQ(includes[1].line, 6);
    EXPECT_EQ(includes[1].target, "Grid.h");
}

}  // namespace
}  // namespace morvane::test
