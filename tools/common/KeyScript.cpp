#include "KeyScript.h"

#include <array>
#include <sstream>
#include <utility>

namespace morvane {

namespace {

constexpr int kPadButtons = 32;

constexpr std::array<std::pair<const char*, Key>, 20> kKeyNames{{
    {"UP", Key::Up},         {"DOWN", Key::Down},   {"LEFT", Key::Left}, {"RIGHT", Key::Right}, {"Z", Key::Z},
    {"X", Key::X},           {"C", Key::C},         {"V", Key::V},       {"ESC", Key::Escape},  {"P", Key::Pause},
    {"ENTER", Key::Enter},   {"SPACE", Key::Space}, {"UP2", Key::Up2},   {"DOWN2", Key::Down2}, {"LEFT2", Key::Left2},
    {"RIGHT2", Key::Right2}, {"A2", Key::A2},       {"B2", Key::B2},     {"C2", Key::C2},       {"D2", Key::D2},
}};

std::optional<Key> keyNamed(const std::string& name) {
    for (const auto& [text, key] : kKeyNames)
        if (name == text) return key;
    return std::nullopt;
}

bool parseNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

// "PADn.WHAT": a direction of pad n or its button k.
bool parsePadKey(const std::string& name, KeyEvent& event) {
    if (name.size() < 6 || name.compare(0, 3, "PAD") != 0 || name[4] != '.') return false;
    if (name[3] < '0' || name[3] >= '0' + kMaxPads) return false;
    event.pad = name[3] - '0';
    const std::string what = name.substr(5);
    if (what == "START") {
        event.padButton = kPadStart;
        return true;
    }
    if (what[0] == 'B') return parseNumber(what.substr(1), event.padButton) && event.padButton < kPadButtons;
    const std::optional<Key> key = keyNamed(what);
    if (!key || (*key != Key::Up && *key != Key::Down && *key != Key::Left && *key != Key::Right)) return false;
    event.key = *key;
    return true;
}

std::optional<KeyEvent> parseLine(const std::string& line, std::string& problem) {
    std::istringstream words(line);
    std::string frame, change, extra;
    words >> frame >> change >> extra;
    KeyEvent event;
    if (!parseNumber(frame, event.frame) || event.frame < 1) {
        problem = "expected a frame number from 1 up, found '" + frame + "'";
        return std::nullopt;
    }
    if (change.size() < 2 || (change[0] != '+' && change[0] != '-') || !extra.empty()) {
        problem = "expected +KEY or -KEY after the frame number";
        return std::nullopt;
    }
    event.down = change[0] == '+';
    const std::string name = change.substr(1);
    if (name == "FOCUS") {
        event.focus = true;
        return event;
    }
    if (const std::optional<Key> key = keyNamed(name)) {
        event.key = *key;
        return event;
    }
    if (parsePadKey(name, event)) return event;
    problem = "unknown key '" + name + "'";
    return std::nullopt;
}

}  // namespace

std::optional<KeyScript> parseKeyScript(const std::string& text, ScriptError& error) {
    KeyScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string problem;
        const std::optional<KeyEvent> event = parseLine(line, problem);
        if (!event) {
            error = {number, problem};
            return std::nullopt;
        }
        script.events.push_back(*event);
    }
    return script;
}

}  // namespace morvane
