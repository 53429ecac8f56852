/*
 * Turns morvane-sim's argument list into a SimOptions and then checks how the options combine.
 * parseSimOptions walks argv once. Bare flags set a bool, and every other name takes the next
 * argument as its value. Numbers are checked against a range by toInt, and each --shot is split by
 * addShot. After the loop come the rules that span several options, and the --frames default for
 * bot and replay runs. withAbsolutePaths is a separate later step that rewrites each named file
 * and folder as an absolute path.
 */
#include "SimOptions.h"

#include <cstdlib>
#include <filesystem>

namespace morvane {

namespace {

// Accepts only when strtoll consumed the whole text and the value lies in [low, high]: "12x" fails
// because end stops at 'x', and "" fails even though strtoll yields 0. An overflowing number comes
// back clamped to the long long limit, which the range check then rejects.
bool toInt(const std::string& text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

// Takes "FRAME=PATH" split at the first '=', so the path may itself contain '=', and the path must
// not be empty: "600=a.bmp" sets shots[600] to "a.bmp", while "=a.bmp" fails in toInt. A repeated
// frame replaces the earlier path.
bool addShot(const std::string& argument, SimOptions& options) {
    const std::size_t equals = argument.find('=');
    long long frame = 0;
    if (equals == std::string::npos || equals + 1 == argument.size()) return false;
    if (!toInt(argument.substr(0, equals), 1, 1'000'000'000, frame)) return false;
    options.shots[static_cast<int>(frame)] = argument.substr(equals + 1);
    return true;
}

}  // namespace

std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error) {
    SimOptions options;
    bool haveFrames = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Options without a value are matched before the value check, so they may come last on the
        // line.
        if (name == "--trace" || name == "--verify") {
            (name == "--trace" ? options.trace : options.verify) = true;
            continue;
        }
        // Returns at once: later arguments and the combination checks below are skipped.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        if (name == "--sounds" || name == "--quick" || name == "--top") {
            (name == "--sounds" ? options.sounds : name == "--quick" ? options.quick : options.top) = true;
            continue;
        }
        // Every other name needs a following argument, so an unknown option given last is reported
        // as needing a value, not as unknown.
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // The pre-increment consumes the value, so the loop does not read it again as a name.
        const std::string value = argv[++i];
        long long number = 0;
        bool ok = true;
        if (name == "--frames") {
            // haveFrames is set only by a valid --frames; 0 is accepted.
            ok = haveFrames = toInt(value, 0, 1'000'000'000, number);
            options.frames = static_cast<int>(number);
        } else if (name == "--pads") {
            ok = toInt(value, 0, 4, number);
            options.pads = static_cast<int>(number);
        } else if (name == "--ticks") {
            ok = toInt(value, 0, 0xFFFFFFFFLL, number);
            options.ticks = static_cast<std::uint32_t>(number);
        } else if (name == "--replay") {
            options.replayFile = value;
        } else if (name == "--keys") {
            options.keysFile = value;
        } else if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--bot") {
            options.bot = value;
        } else if (name == "--online") {
            options.online = value;
        } else if (name == "--room") {
            options.room = value;
        } else if (name == "--create") {
            // Two to four seats; the default 0 means this run joins instead of opening the room.
            ok = toInt(value, 2, 4, number);
            options.createSeats = static_cast<int>(number);
        } else if (name == "--wait") {
            ok = toInt(value, 1, 3600, number);
            options.waitSeconds = static_cast<int>(number);
        } else if (name == "--impair") {
            options.impair = value;
        } else if (name == "--watch") {
            options.watch = value;
        } else if (name == "--key-folder") {
            options.keyFolder = value;
        } else if (name == "--name") {
            options.name = value;
        } else if (name == "--shot") {
            ok = addShot(value, options);
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    // A bot plays up to an hour; a replay runs until it has ended. --frames
    // cuts either short.
    const int meetings = (options.room.empty() ? 0 : 1) + (options.quick ? 1 : 0) + (options.watch.empty() ? 0 : 1);
    // Example: --online with both --room and --quick gives meetings 2 and is refused; --top
    // bypasses this check and is checked on its own below.
    if (!options.online.empty() && !options.top && (!haveFrames || meetings != 1)) {
        error = "--online needs --frames and one of --room, --quick or --watch, or --top";
        return std::nullopt;
    }
    if (options.top && (options.online.empty() || meetings != 0)) {
        error = "--top needs --online and nothing to play";
        return std::nullopt;
    }
    // A frames value of 0 also passes, since 0 % 60 is 0.
    if (!options.watch.empty() && options.frames % 60 != 0) {
        error = "--watch needs --frames to be a multiple of 60, where checksums are kept";
        return std::nullopt;
    }
    // The defaults apply only when --frames was absent, so an explicit --frames always wins.
    if (!haveFrames && !options.bot.empty()) options.frames = kBotFrameLimit;
    if (!haveFrames && !options.replayFile.empty()) options.frames = kUntilReplayEnds;
    if (!haveFrames && options.bot.empty() && options.replayFile.empty() && !options.top) {
        error = "--frames is required";
        return std::nullopt;
    }
    if (options.verify && options.replayFile.empty()) {
        error = "--verify needs --replay";
        return std::nullopt;
    }
    return options;
}

SimOptions withAbsolutePaths(SimOptions options) {
    // Empty paths stay empty so "not given" keeps its meaning; errors go to the local error_code
    // and are not reported.
    auto absolute = [](std::string& path) {
        std::error_code error;
        if (!path.empty()) path = std::filesystem::absolute(path, error).string();
    };
    absolute(options.keysFile);
    absolute(options.replayFile);
    absolute(options.dataFolder);
    absolute(options.keyFolder);
    for (auto& [frame, path] : options.shots) absolute(path);
    return options;
}

}  // namespace morvane
