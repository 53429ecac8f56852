// Our own reader and writer for setting.ini. Lines are kept byte for byte as
// they were read, so a write touches only the one line it sets (or adds one);
// names match without regard to letter case, and CRLF files stay CRLF.
#include "core/Settings.h"

#include "core/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

namespace {

constexpr std::size_t kMaxSettingsBytes = 1 << 20;  // far more than any settings file needs

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // an entry's value
};

// Where a key lives in the file, or where it should go.
struct KeyLocation {
    int sectionLine = -1;
    int keyLine = -1;
    int lastEntryLine = -1;  // the section's last key line, or its header
};

std::string_view trim(std::string_view text) {
    const std::string_view blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A line without its end: "\n" and a "\r" before it.
std::string_view lineBody(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

ParsedLine parseLine(std::string_view line) {
    const std::string_view text = trim(lineBody(line));
    if (text.empty() || text.front() == ';' || text.front() == '#') return {};
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return {};
        return {LineKind::Section, trim(text.substr(1, close - 1)), {}};
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    return {LineKind::Entry, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

// Each line keeps its own line end, so joining them gives the file back.
std::vector<std::string> splitLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        lines.push_back(content.substr(start, next - start));
        start = next;
    }
    return lines;
}

// The first section of that name counts; a key is looked up only inside it.
KeyLocation locateKey(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    KeyLocation location;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const ParsedLine parsed = parseLine(lines[i]);
        if (parsed.kind == LineKind::Section) {
            if (location.sectionLine >= 0) break;
            if (sameName(parsed.name, section)) location.sectionLine = location.lastEntryLine = i;
        } else if (parsed.kind == LineKind::Entry && location.sectionLine >= 0) {
            location.lastEntryLine = i;
            if (sameName(parsed.name, key)) {
                location.keyLine = i;
                break;
            }
        }
    }
    return location;
}

// The file's text; empty when it does not exist, nothing (with the error
// number) when it exists but cannot be read: a write must not then replace
// what it could not see.
std::optional<std::string> readSettingsText(const std::string& path, int& error) {
    std::optional<std::string> text = readTextFile(path, kMaxSettingsBytes, error);
    if (!text && error == ENOENT) return std::string();
    return text;
}

// A name or value that would break the line structure cannot be stored.
bool storable(std::string_view section, std::string_view key, std::string_view value) {
    const auto breaksLine = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value)) return false;
    return trim(section) == section && !section.empty() && section.find(']') == std::string_view::npos &&
           trim(key) == key && !key.empty() && key.find('=') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

// What ends the line: "\n", "\r\n", a bare "\r" on the last line, or nothing.
std::string_view lineEnding(std::string_view line) { return line.substr(lineBody(line).size()); }

// Ends the line before `at` when it was the file's unterminated last line; a
// bare CR there stays and gets only the "\n" it lacks.
void insertLine(std::vector<std::string>& lines, size_t at, const std::string& line, const std::string& lineEnd) {
    if (at > 0 && lines[at - 1].back() != '\n') lines[at - 1] += lines[at - 1].back() == '\r' ? "\n" : lineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line + lineEnd);
}

void setKeyLine(std::vector<std::string>& lines, const std::string& section, const std::string& key,
                const std::string& value, const std::string& lineEnd) {
    const std::string entry = key + "=" + value;
    const KeyLocation location = locateKey(lines, section, key);
    if (location.keyLine >= 0) {
        lines[location.keyLine] = entry + std::string(lineEnding(lines[location.keyLine]));
    } else if (location.sectionLine >= 0) {
        insertLine(lines, static_cast<size_t>(location.lastEntryLine) + 1, entry, lineEnd);
    } else {
        insertLine(lines, lines.size(), "[" + section + "]", lineEnd);
        insertLine(lines, lines.size(), entry, lineEnd);
    }
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) content += line;
    return content;
}

}  // namespace

Settings Settings::fromText(const std::string& text) { return Settings(splitLines(text)); }

// A NUL byte never belongs in a text of names and numbers: such a file is
// something else saved under the name, and its "lines" would mean nothing.
Settings Settings::load(const std::string& path) {
    int error = 0;
    const std::optional<std::string> content = readSettingsText(path, error);
    if (!content) {
        const std::string why = error == EFBIG ? "over 1 MiB, far more than settings need" : std::strerror(error);
        return Settings({}, path + ": " + why + "; every setting keeps its default");
    }
    if (content->find('\0') != std::string::npos)
        return Settings({}, path + ": binary data, not settings; every setting keeps its default");
    return fromText(*content);
}

std::string Settings::read(const std::string& section, const std::string& key, int bufferSize) const {
    if (bufferSize <= 0) return {};
    const KeyLocation location = locateKey(lines_, section, key);
    if (location.keyLine < 0) return {};
    const std::string_view value = parseLine(lines_[location.keyLine]).value;
    return std::string(value.substr(0, static_cast<size_t>(bufferSize - 1)));
}

std::string settingInText(const std::string& text, const std::string& section, const std::string& key, int bufferSize) {
    return Settings::fromText(text).read(section, key, bufferSize);
}

std::optional<std::string> textWithSetting(const std::string& text, const std::string& section, const std::string& key,
                                           const std::string& value) {
    if (!storable(section, key, value)) return std::nullopt;
    std::vector<std::string> lines = splitLines(text);
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    setKeyLine(lines, section, key, value, lineEnd);
    return joinLines(lines);
}

std::string readSetting(const std::string& section, const std::string& key, int bufferSize, const std::string& path) {
    return Settings::load(path).read(section, key, bufferSize);
}

bool writeSetting(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& path) {
    int error = 0;
    const std::optional<std::string> content = readSettingsText(path, error);
    if (!content) {
        std::fprintf(stderr, "morvane: cannot write settings file %s: cannot read it whole: %s\n", path.c_str(),
                     std::strerror(error));
        return false;
    }
    const std::optional<std::string> changed = textWithSetting(*content, section, key, value);
    if (!changed) {
        std::fprintf(stderr, "morvane: cannot write settings file %s: [%s] %s: name or value not storable\n",
                     path.c_str(), section.c_str(), key.c_str());
        return false;
    }
    return replaceTextFile(path, *changed, "settings file");
}

}  // namespace morvane
