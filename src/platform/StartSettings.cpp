/*
 * Gathers the window, key and sound settings into one StartSettings, collecting the settings
 * file's own problem first, then each key and sound problem prefixed with "setting.ini", in that
 * order.
 */
#include "platform/StartSettings.h"

#include "platform/SoundConfig.h"
#include "platform/WindowConfig.h"

namespace morvane {

namespace {
constexpr int kSettingChars = 100;
}

StartSettings readStartSettings(const Settings& settings) {
    StartSettings start;
    if (!settings.problem().empty()) start.problems.push_back(settings.problem());
    start.window = readWindowOptions(settings);
    std::vector<std::string> keyProblems;
    // The key reader is handed a lambda that reads each named key from the Keys section.
    start.keys = KeyBindings::read(
        [&settings](const std::string& name) { return settings.read(kKeysSection, name, kSettingChars); }, keyProblems);
    for (const std::string& problem : keyProblems) start.problems.push_back("setting.ini " + problem);
    std::vector<std::string> soundProblems;
    start.sound = readSoundOptions(settings, soundProblems);
    for (const std::string& problem : soundProblems) start.problems.push_back("setting.ini " + problem);
    return start;
}

}  // namespace morvane
