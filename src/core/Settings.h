// Access to setting.ini, an INI file of [Section] lines and key=value lines.
// Reading behaves like a profile-string lookup into a fixed-size buffer;
// writing keeps every other line of the file as it was and replaces the file
// atomically, so a crash never leaves it half-written. The game reads the
// file once at start into Settings and hands that to whatever needs a value.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

inline constexpr const char* kSettingsPath = "./setting.ini";

// The file's lines as read at one moment.
class Settings {
public:
    // A missing, unreadable, oversized or binary file reads as an empty one;
    // all but the missing file also leave a problem to report.
    static Settings load(const std::string& path = kSettingsPath);
    static Settings fromText(const std::string& text);

    // The key's value cut to bufferSize - 1 characters; empty when the file,
    // section or key is missing.
    std::string read(const std::string& section, const std::string& key, int bufferSize) const;

    // Why the file was ignored ("setting.ini: ..."), empty when it was not.
    const std::string& problem() const { return problem_; }

private:
    explicit Settings(std::vector<std::string> lines, std::string problem = {})
        : lines_(std::move(lines)), problem_(std::move(problem)) {}

    std::vector<std::string> lines_;
    std::string problem_;
};

// Settings::load(path).read(section, key, bufferSize): for a value wanted once.
std::string readSetting(const std::string& section, const std::string& key, int bufferSize,
                        const std::string& path = kSettingsPath);

// Sets the key, creating the file, section or key when missing. Returns false
// (and says why on stderr) when the file could not be written.
bool writeSetting(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& path = kSettingsPath);

// The same two operations on the file's text in memory. A name or value that
// would break the file's lines (an end of line, a leading bracket, ...) gives
// nothing.
std::string settingInText(const std::string& text, const std::string& section, const std::string& key, int bufferSize);
std::optional<std::string> textWithSetting(const std::string& text, const std::string& section, const std::string& key,
                                           const std::string& value);

}  // namespace morvane
