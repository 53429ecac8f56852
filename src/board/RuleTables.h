// The fixed rules of the game as data: how piece cells sit and turn, the ten
// piece shapes, each mode's speed curve and the grade thresholds. Loaded once
// per game scene from seven text files and read-only afterwards.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class GameMode : int { Easy = 0, Normal = 1, Master = 2, Death = 3 };

inline constexpr int kGameModeCount = 4;
inline constexpr int kSpeedRows = 10;      // one per section of a hundred levels
inline constexpr int kRotationCells = 19;  // the reference cell and the cells within two steps of it
inline constexpr int kPieceKinds = 10;
inline constexpr int kPieceCells = 4;
inline constexpr int kGradeThresholds = 8;
inline constexpr int kSpawnColumn = 6;
inline constexpr int kSpawnHalfRow = 2;

// Every value is a count of frames or rows; none is negative in a loaded table.
struct SpeedLevel {
    int lockDelay = 0;        // frames a landed piece waits before it locks
    int clearDelay = 0;       // frames between removing rows and collapsing the rows above
    int entryDelay = 0;       // frames before the next piece (or garbage row) enters
    int gravityDistance = 0;  // rows one gravity step tries to move the piece down
    int gravityInterval = 0;  // a gravity step happens every gravityInterval + 1 frames
    bool operator==(const SpeedLevel&) const = default;
};

// A piece cell's offset from the piece's reference point and what a sixth of a
// turn makes of it. dy counts half-rows, so it has the parity of dx.
struct RotationCell {
    int dx = 0;
    int dy = 0;
    int turnNeg = 0;  // index of this cell after a turn in direction -1
    int turnPos = 0;  // index of this cell after a turn in direction +1
    bool operator==(const RotationCell&) const = default;
};

struct ShapeDef {
    int spawnX = 0;
    int spawnY = 0;
    std::array<int, kPieceCells> cells{};  // rotation-table indices before any turn
    bool operator==(const ShapeDef&) const = default;
};

// A rule file that cannot be used. line is 0 when the fault is the whole file.
struct RuleError {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: message" ("file: message" for line 0).
    std::string text() const;
    bool operator==(const RuleError&) const = default;
};

using SpeedTable = std::array<SpeedLevel, kSpeedRows>;

struct RuleTables {
    std::array<SpeedTable, kGameModeCount> speed{};
    std::array<RotationCell, kRotationCells> rotation{};
    std::array<ShapeDef, kPieceKinds> shapes{};
    std::array<int, kGradeThresholds> grades{};

    // Reads the seven rule files from dataDir. On failure every table is left
    // zeroed (never half-read) and the first problem found is returned.
    std::optional<RuleError> load(const std::string& dataDir = "./Data");

    const SpeedLevel& speedRow(GameMode mode, int row) const { return speed[static_cast<int>(mode)][row]; }

    bool operator==(const RuleTables&) const = default;
};

// Readers of one file's text each; file names the source in error messages.
// The numbers are taken in sequence whatever the line layout, and anything
// after the last number needed is ignored.
std::optional<RuleError> parseRotationFile(std::string_view text, const std::string& file,
                                           std::array<RotationCell, kRotationCells>& out);
std::optional<RuleError> parseShapeFile(std::string_view text, const std::string& file,
                                        std::array<ShapeDef, kPieceKinds>& out);
std::optional<RuleError> parseGradeFile(std::string_view text, const std::string& file,
                                        std::array<int, kGradeThresholds>& out);
std::optional<RuleError> parseSpeedFile(std::string_view text, const std::string& file, SpeedTable& out);

}  // namespace morvane
