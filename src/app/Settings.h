// Access to setting.ini, an INI file of [Section] lines and key=value lines.
// Reading behaves like a profile-string lookup into a fixed-size buffer;
// writing keeps every other line of the file as it was and replaces the file
// atomically, so a crash never leaves it half-written.
#pragma once

#include <optional>
#include <string>

namespace morvane {

inline constexpr const char* kSettingsPath = "./setting.ini";

// The key's value cut to bufferSize - 1 characters; empty when the file,
// section or key is missing.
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
