// Readers of the four kinds of rule file. Each reads its numbers in sequence,
// then turns them into records and rejects any value the board cannot use:
// an index outside the rotation table, a cell offset whose half-row does not
// match its column, a negative speed.
#include <array>

#include "board/NumberReader.h"
#include "board/RuleTables.h"

namespace morvane {

namespace {

// A rotation record is dx, dy, turnNeg, turnPos in that order, so the 19 cells take 76 numbers.
constexpr int kRotationFields = 4;
// A shape record holds only its four rotation-table indices; the spawn point is never read from
// the file.
constexpr int kShapeFields = kPieceCells;
constexpr int kSpeedFields = 5;

// Offsets beyond the grid (17 columns, 48 half-rows) can never be inside it;
// bounding them keeps every position sum far from integer overflow.
constexpr int kMaxCellDx = 16;  // columns
constexpr int kMaxCellDy = 48;  // half-rows

// The speed file holds gravityInterval before gravityDistance, the opposite
// of SpeedLevel's order.
constexpr std::array<const char*, kSpeedFields> kSpeedFieldNames = {"lockDelay", "clearDelay", "entryDelay",
                                                                    "gravityInterval", "gravityDistance"};

// The error carries the line of the number at fault, not the line where its record began.
RuleError errorAt(const std::string& file, const NumberAt& number, const std::string& what) {
    return RuleError{file, number.line, what};
}

// Accepts 0..18, the bounds of the rotation table that rotate() and the shapes index into.
std::optional<RuleError> checkIndex(const std::string& file, const NumberAt& number, const char* field) {
    if (number.value >= 0 && number.value < kRotationCells) return std::nullopt;
    return errorAt(file, number,
                   std::string(field) + " " + std::to_string(number.value) + " is outside 0.." +
                       std::to_string(kRotationCells - 1));
}

std::optional<RuleError> checkOffset(const std::string& file, const NumberAt& number, const char* field, int limit) {
    if (number.value >= -limit && number.value <= limit) return std::nullopt;
    return errorAt(file, number,
                   std::string(field) + " " + std::to_string(number.value) + " is outside -" + std::to_string(limit) +
                       ".." + std::to_string(limit));
}

std::optional<RuleError> readRotationCell(const std::string& file, const NumberAt* n, RotationCell& cell) {
    if (auto error = checkOffset(file, n[0], "dx", kMaxCellDx)) return error;
    if (auto error = checkOffset(file, n[1], "dy", kMaxCellDy)) return error;
    // Both values are range-checked first, so the difference cannot overflow. C++ % keeps the
    // sign, so dx -1 and dy 2 give -3 % 2 == -1; testing != 0 rejects it where a test for 1 would
    // not.
    if ((n[0].value - n[1].value) % 2 != 0) {
        return errorAt(file, n[1],
                       "dx " + std::to_string(n[0].value) + " and dy " + std::to_string(n[1].value) +
                           " differ in parity, so the cell is off the hex grid");
    }
    if (auto error = checkIndex(file, n[2], "turnNeg")) return error;
    if (auto error = checkIndex(file, n[3], "turnPos")) return error;
    // The cell is written only after all four fields pass.
    cell = RotationCell{n[0].value, n[1].value, n[2].value, n[3].value};
    return std::nullopt;
}

std::optional<RuleError> readSpeedLevel(const std::string& file, const NumberAt* n, SpeedLevel& level) {
    for (int field = 0; field < kSpeedFields; ++field) {
        if (n[field].value < 0) {
            return errorAt(
                file, n[field],
                std::string(kSpeedFieldNames[field]) + " " + std::to_string(n[field].value) + " is negative");
        }
    }
    // The file row "30 40 25 0 1" gives lockDelay 30, clearDelay 40, entryDelay 25,
    // gravityDistance 1 and gravityInterval 0.
    level = SpeedLevel{n[0].value, n[1].value, n[2].value, n[4].value, n[3].value};
    return std::nullopt;
}

}  // namespace

std::optional<RuleError> parseRotationFile(std::string_view text, const std::string& file,
                                           std::array<RotationCell, kRotationCells>& out) {
    std::array<NumberAt, kRotationCells * kRotationFields> numbers;
    if (auto error = readNumbers(text, file, numbers)) return error;
    // Records are built in a local table and copied to out only when every record passes, so a
    // failed parse leaves out as it was.
    std::array<RotationCell, kRotationCells> cells{};
    for (int i = 0; i < kRotationCells; ++i) {
        if (auto error = readRotationCell(file, &numbers[i * kRotationFields], cells[i])) return error;
    }
    out = cells;
    return std::nullopt;
}

std::optional<RuleError> parseShapeFile(std::string_view text, const std::string& file,
                                        std::array<ShapeDef, kPieceKinds>& out) {
    // Kind k's four cell indices are numbers 4k..4k+3.
    std::array<NumberAt, kPieceKinds * kShapeFields> numbers;
    if (auto error = readNumbers(text, file, numbers)) return error;
    std::array<ShapeDef, kPieceKinds> shapes{};
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        ShapeDef& shape = shapes[kind];
        shape.spawnX = kSpawnColumn;  // every piece enters at the same point, whatever the file says
        shape.spawnY = kSpawnHalfRow;
        for (int k = 0; k < kPieceCells; ++k) {
            const NumberAt& number = numbers[kind * kShapeFields + k];
            if (auto error = checkIndex(file, number, "cell index")) return error;
            shape.cells[k] = number.value;
        }
    }
    out = shapes;
    return std::nullopt;
}

std::optional<RuleError> parseGradeFile(std::string_view text, const std::string& file,
                                        std::array<int, kGradeThresholds>& out) {
    std::array<NumberAt, kGradeThresholds> numbers;
    if (auto error = readNumbers(text, file, numbers)) return error;
    // Any int is kept as read, with no sign check. out is written only after readNumbers has
    // succeeded, so a failure here also leaves it unchanged.
    for (int g = 0; g < kGradeThresholds; ++g) out[g] = numbers[g].value;
    return std::nullopt;
}

std::optional<RuleError> parseSpeedFile(std::string_view text, const std::string& file, SpeedTable& out) {
    std::array<NumberAt, kSpeedRows * kSpeedFields> numbers;
    if (auto error = readNumbers(text, file, numbers)) return error;
    SpeedTable rows{};
    // Row r takes numbers 5r..5r+4; the first row with a negative field stops the parse.
    for (int row = 0; row < kSpeedRows; ++row) {
        if (auto error = readSpeedLevel(file, &numbers[row * kSpeedFields], rows[row])) return error;
    }
    out = rows;
    return std::nullopt;
}

}  // namespace morvane
