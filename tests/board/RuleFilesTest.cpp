// The rule-file readers: layout independence, the speed file's crosswise
// gravity fields, the forced spawn point, ignored extra numbers, and bad
// files reported with file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/RuleTables.h"

namespace morvane {
namespace {

// Joins times copies of line, each followed by a newline, to build files with a set number of
// records.
std::string repeatLine(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\n";
    return text;
}

// Reads a shipped data file whole. The path is the MORVANE_SOURCE_DIR string literal joined with
// "/data/" and the name.
std::string shippedText(const std::string& name) {
    std::ifstream in(std::string(MORVANE_SOURCE_DIR "/data/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rewrites the shipped rotation file with the same numbers but other whitespace. After token n it
// puts a blank line and a tab when n % 7 == 3, otherwise one space or three. Both texts must parse
// to equal tables.
TEST(RuleFiles_Layout, RecordsSpreadOverLinesReadTheSame) {
    std::string oneRecordPerLine = shippedText("rotation.dat");
    std::string respaced;
    int n = 0;
    std::istringstream numbers(oneRecordPerLine);
    for (std::string token; numbers >> token; ++n) respaced += token + (n % 7 == 3 ? "\n\n\t" : n % 3 ? " " : "   ");
    std::array<RotationCell, kRotationCells> a{}, b{};
    // An empty optional means the file parsed.
    ASSERT_FALSE(parseRotationFile(oneRecordPerLine, "a", a));
    ASSERT_FALSE(parseRotationFile(respaced, "b", b));
    EXPECT_EQ(a, b);
    // Record 1 is dx 0, dy -2 (one row above the centre), turnNeg 6, turnPos 2. The field order
    // matches the field names in the bad-file messages below.
    EXPECT_EQ(a[1], (RotationCell{0, -2, 6, 2}));
}

// All ten rows are the same line, so row 9 must equal row 0. The five numbers fill lockDelay,
// clearDelay, entryDelay, gravityInterval and gravityDistance in that order.
TEST(RuleFiles_Speed, FourthNumberIsIntervalAndFifthIsDistance) {
    SpeedTable table{};
    ASSERT_FALSE(parseSpeedFile(repeatLine("30 40 25 1 2", kSpeedRows), "speed", table));
    EXPECT_EQ(table[0].lockDelay, 30);
    EXPECT_EQ(table[0].clearDelay, 40);
    EXPECT_EQ(table[0].entryDelay, 25);
    EXPECT_EQ(table[0].gravityInterval, 1);
    EXPECT_EQ(table[0].gravityDistance, 2);
    EXPECT_EQ(table[9], table[0]);
}

// "6 2 3 18" is read as the four cell indices. spawnX and spawnY come out as 6 and 2 whatever the
// line holds.
TEST(RuleFiles_Shapes, SpawnPointIsForcedWhateverTheFileHolds) {
    std::array<ShapeDef, kPieceKinds> shapes{};
    ASSERT_FALSE(parseShapeFile(repeatLine("6 2 3 18", kPieceKinds), "shapes", shapes));
    for (const ShapeDef& shape : shapes) {
        EXPECT_EQ(shape.spawnX, 6);
        EXPECT_EQ(shape.spawnY, 2);
        EXPECT_EQ(shape.cells, (std::array<int, 4>{6, 2, 3, 18}));
    }
}

// Numbers beyond the eight grade thresholds, or lines beyond the ten speed rows, are ignored and
// leave the parsed tables equal.
TEST(RuleFiles_ExtraNumbers, ChangeNothing) {
    std::array<int, kGradeThresholds> plain{}, extended{};
    std::string text = "1 2 3 4 5 6 7 8\n";
    ASSERT_FALSE(parseGradeFile(text, "g", plain));
    ASSERT_FALSE(parseGradeFile(text + "9 10 -11\n", "g", extended));
    EXPECT_EQ(plain, extended);
    EXPECT_EQ(plain, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    SpeedTable speed{}, speedExtended{};
    ASSERT_FALSE(parseSpeedFile(repeatLine("1 2 3 4 5", 10), "s", speed));
    ASSERT_FALSE(parseSpeedFile(repeatLine("1 2 3 4 5", 11), "s", speedExtended));
    EXPECT_EQ(speed, speedExtended);
}

// Leading + and - are accepted, -0 reads as 0, and both 32-bit limits parse. The minimum is
// written as -2147483647 - 1 because 2147483648 alone does not fit an int.
TEST(RuleFiles_Numbers, AcceptSignsLikeFormattedInput) {
    std::array<int, kGradeThresholds> grades{};
    ASSERT_FALSE(parseGradeFile("+1 -2 0 +0 -0 2147483647 -2147483648 7", "g", grades));
    EXPECT_EQ(grades, (std::array<int, 8>{1, -2, 0, 0, 0, 2147483647, -2147483647 - 1, 7}));
}

// what labels the case, line is the 1-based line the error must point at, and messagePart is a
// fragment the message must contain.
struct BadFileCase {
    const char* what;
    std::string text;
    int line;
    const char* messagePart;
};

class RuleFiles_BadRotation : public ::testing::TestWithParam<BadFileCase> {};

// A failed parse must name the file it was given and the expected line, and must leave the output
// array all zero.
TEST_P(RuleFiles_BadRotation, IsReportedWithFileAndLine) {
    const BadFileCase& c = GetParam();
    std::array<RotationCell, kRotationCells> cells{};
    std::optional<RuleError> error = parseRotationFile(c.text, "Data/rotation.dat", cells);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->file, "Data/rotation.dat");
    EXPECT_EQ(error->line, c.line) << error->text();
    EXPECT_NE(error->message.find(c.messagePart), std::string::npos) << error->text();
    EXPECT_EQ(cells, (std::array<RotationCell, kRotationCells>{})) << "a bad file leaves the table untouched";
}

// Copies the shipped rotation file with 0-based line record replaced, so an error there is
// reported at line record + 1.
std::string goodRotationWith(int record, const std::string& replacement) {
    std::istringstream lines(shippedText("rotation.dat"));
    std::string text;
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) text += (n == record ? replacement : line) + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleFiles_BadRotation,
    ::testing::Values(BadFileCase{"empty", "", 1, "ends after 0 of the 76"},
                      BadFileCase{"short", repeatLine("0 0 0 0", 18) + "0 0 0\n", 19, "ends after 75 of the 76"},
                      BadFileCase{"index above 18", goodRotationWith(4, "0 2 3 19"), 5, "turnPos 19 is outside 0..18"},
                      BadFileCase{"negative index", goodRotationWith(2, "1 -1 -1 3"), 3, "turnNeg -1"},
                      BadFileCase{"parity", goodRotationWith(6, "-1 -2 5 1"), 7, "differ in parity"},
                      BadFileCase{"not a number", goodRotationWith(9, "2 -2 seven 11"), 10, "'seven' is not a whole"},
                      BadFileCase{"trailing junk", goodRotationWith(0, "0 0x 0 0"), 1, "'0x' is not a whole"},
                      BadFileCase{"too big", goodRotationWith(1, "0 99999999999 6 2"), 2, "does not fit in 32 bits"},
                      BadFileCase{"offset off the grid", goodRotationWith(3, "100 2 2 4"), 4, "dx 100 is outside"}));

TEST(RuleFiles_BadShapes, IndexOutsideTableIsReportedAtItsLine) {
    std::array<ShapeDef, kPieceKinds> shapes{};
    auto error =
        parseShapeFile(repeatLine("0 1 2 3", 7) + "0 1 19 3\n" + repeatLine("0 1 2 3", 2), "blockdef.dat", shapes);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 8);
    EXPECT_EQ(error->text(), "blockdef.dat:8: cell index 19 is outside 0..18");
}

// The -1 sits on the fifth line, and the message names the gravityInterval field.
TEST(RuleFiles_BadSpeed, NegativeValueIsReportedWithItsFieldName) {
    SpeedTable table{};
    auto error = parseSpeedFile(repeatLine("30 40 25 1 2", 4) + "30 40 25 -1 2\n" + repeatLine("30 40 25 1 2", 5),
                                "death.dat", table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "death.dat:5: gravityInterval -1 is negative");
}

// Copies the shipped rule files into a fresh folder that a test may spoil.
class RuleTables_Load : public ::testing::Test {
protected:
    // Each test gets a folder named after it, emptied first so earlier leftovers cannot interfere,
    // then filled with the seven shipped files.
    RuleTables_Load() {
        dir = std::filesystem::temp_directory_path() /
              ("morvane-rules-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* name :
             {"rotation.dat", "blockdef.dat", "grade.dat", "easy.dat", "normal.dat", "master.dat", "death.dat"}) {
            std::filesystem::copy_file(std::filesystem::path(MORVANE_SOURCE_DIR "/data") / name, dir / name);
        }
    }
    // The folder and whatever a test wrote into it are deleted when the fixture goes away.
    ~RuleTables_Load() override { std::filesystem::remove_all(dir); }

    // Replaces one copied file's contents with text.
    void write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }

    std::filesystem::path dir;
};

// The message streamed after EXPECT_FALSE is only evaluated on failure, when error holds a value.
// The loaded spawn column must equal kSpawnColumn, and the Death table's first row must not be all
// zero.
TEST_F(RuleTables_Load, ShippedFilesLoad) {
    RuleTables rules;
    std::optional<RuleError> error = rules.load(dir.string());
    EXPECT_FALSE(error) << error->text();
    EXPECT_EQ(rules.shapes[0].spawnX, kSpawnColumn);
    EXPECT_NE(rules.speedRow(GameMode::Death, 0), SpeedLevel{});
}

// A successful load comes first, so the final check shows that a failed load resets every table to
// its default rather than keeping the earlier values. A file that cannot be opened is reported
// without a line.
TEST_F(RuleTables_Load, MissingFileIsReportedAndTablesAreZeroed) {
    RuleTables rules;
    ASSERT_FALSE(rules.load(dir.string()));
    std::filesystem::remove(dir / "master.dat");
    std::optional<RuleError> error = rules.load(dir.string());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), (dir / "master.dat").string() + ": cannot be opened");
    EXPECT_EQ(rules, RuleTables{});
}

// A folder in place of grade.dat makes reading it fail. The error must name that path, and the
// tables end up zeroed.
TEST_F(RuleTables_Load, UnreadableFileIsReported) {
    std::filesystem::remove(dir / "grade.dat");
    std::filesystem::create_directory(dir / "grade.dat");
    RuleTables rules;
    std::optional<RuleError> error = rules.load(dir.string());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, (dir / "grade.dat").string());
    EXPECT_EQ(rules, RuleTables{});
}

TEST_F(RuleTables_Load, ShortFileNamesFileAndLine) {
    write("normal.dat", repeatLine("30 40 25 1 2", 9) + "30 40\n");
    RuleTables rules;
    std::optional<RuleError> error = rules.load(dir.string());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), (dir / "normal.dat").string() + ":10: ends after 47 of the 50 numbers needed");
    EXPECT_EQ(rules, RuleTables{});
}

// easy.dat and blockdef.dat are both broken, and blockdef.dat is the one reported, so it comes
// first in load order.
TEST_F(RuleTables_Load, FirstBadFileInLoadOrderIsTheOneReported) {
    write("easy.dat", "");
    write("blockdef.dat", "1 2 3");
    RuleTables rules;
    std::optional<RuleError> error = rules.load(dir.string());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, (dir / "blockdef.dat").string());
}

}  // namespace
}  // namespace morvane
