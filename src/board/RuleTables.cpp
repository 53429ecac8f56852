// Loading the seven rule files. Each file is read whole into memory, closed,
// and parsed; the tables are replaced only when all seven are good, so a game
// never runs on a half-read table.
#include "board/RuleTables.h"

#include <cstdio>
#include <memory>

namespace morvane {

namespace {

constexpr std::size_t kMaxRuleFileBytes = 1 << 20;  // a rule file is a few lines of numbers
constexpr std::size_t kReadChunkBytes = 4096;

constexpr std::array<const char*, kGameModeCount> kSpeedFileNames = {"easy.dat", "normal.dat", "master.dat",
                                                                     "death.dat"};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::optional<RuleError> readWholeFile(const std::string& path, std::string& text) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return RuleError{path, 0, "cannot be opened"};
    text.clear();
    char chunk[kReadChunkBytes];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
        text.append(chunk, got);
        if (text.size() > kMaxRuleFileBytes) return RuleError{path, 0, "is larger than 1 MiB"};
    }
    if (std::ferror(f.get())) return RuleError{path, 0, "cannot be read"};
    return std::nullopt;
}

template <typename Table, typename Parser>
std::optional<RuleError> loadFile(const std::string& path, Table& table, Parser parse) {
    std::string text;
    if (auto error = readWholeFile(path, text)) return error;
    return parse(text, path, table);
}

}  // namespace

std::string RuleError::text() const {
    if (line == 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

std::optional<RuleError> RuleTables::load(const std::string& dataDir) {
    RuleTables loaded;
    std::optional<RuleError> error = loadFile(dataDir + "/rotation.dat", loaded.rotation, parseRotationFile);
    if (!error) error = loadFile(dataDir + "/blockdef.dat", loaded.shapes, parseShapeFile);
    if (!error) error = loadFile(dataDir + "/grade.dat", loaded.grades, parseGradeFile);
    for (int mode = 0; mode < kGameModeCount && !error; ++mode) {
        error = loadFile(dataDir + "/" + kSpeedFileNames[mode], loaded.speed[mode], parseSpeedFile);
    }
    *this = error ? RuleTables{} : loaded;
    return error;
}

}  // namespace morvane
