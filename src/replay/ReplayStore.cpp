#include "replay/ReplayStore.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "replay/ReplayFile.h"
#include "replay/RulesHash.h"

namespace morvane {

namespace {

constexpr std::array<const char*, kGameModeCount> kModeNames = {"easy", "normal", "master", "death"};
constexpr const char* kReplayExtension = ".rpl";

// Names may hold any character the wheel offers ('/' and '.' among them), so
// the file name carries them as hexadecimal.
std::string nameHex(const HighScoreEntry& entry) {
    std::string hex;
    for (int i = 0; i < kNameLength && entry.name[i] != '\0'; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(entry.name[i]));
        hex += pair;
    }
    return hex;
}

}  // namespace

std::string recordReplayPath(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry) {
    return dataFolder + "/" + kModeNames[static_cast<int>(mode)] + "-" + std::to_string(entry.score) + "-" +
           std::to_string(entry.level) + "-" + std::to_string(entry.time) + "-" + nameHex(entry) + kReplayExtension;
}

std::string versusReplayPath(const std::string& dataFolder) { return dataFolder + "/versus" + kReplayExtension; }

void stampReplay(Replay& replay, const std::string& dataFolder) {
    replay.gameVersion = kGameVersion;
    replay.rulesHash = hashRuleFiles(dataFolder);
    replay.date =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool keepRecordReplay(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry, Replay replay) {
    stampReplay(replay, dataFolder);
    return saveReplay(recordReplayPath(dataFolder, mode, entry), replay);
}

void dropOrphanReplays(const std::string& dataFolder, GameMode mode, const ScoreBlock& table) {
    namespace fs = std::filesystem;
    const std::string prefix = std::string(kModeNames[static_cast<int>(mode)]) + "-";
    std::error_code error;
    std::vector<fs::path> orphans;
    for (const fs::directory_entry& file : fs::directory_iterator(dataFolder, error)) {
        const std::string name = file.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || file.path().extension() != kReplayExtension) continue;
        bool kept = false;
        for (const HighScoreEntry& entry : table)
            kept = kept || name == fs::path(recordReplayPath(dataFolder, mode, entry)).filename().string();
        if (!kept) orphans.push_back(file.path());
    }
    for (const fs::path& orphan : orphans) {
        if (!fs::remove(orphan, error))
            std::fprintf(stderr, "morvane: cannot remove replay %s: %s\n", orphan.c_str(), error.message().c_str());
    }
}

}  // namespace morvane
