// morvane-sim: runs the real game without a window, from the current folder,
// for a number of frames; replays a key script, writes screenshots of chosen
// frames and traces the scene's phase machine. Same inputs, same run.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BmpWriter.h"
#include "KeyScript.h"
#include "SimOptions.h"
#include "app/Game.h"
#include "board/RuleTables.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {

namespace {

constexpr int kAxisLow = 0, kAxisCentre = 32767, kAxisHigh = 65535;

class KeyboardFeed : public KeyListener {
public:
    explicit KeyboardFeed(InputState& input) : input_(&input) {}
    void onKey(Key key, bool down) override { input_->setKey(down, buttonForKey(key)); }

private:
    InputState* input_;
};

std::optional<KeyScript> loadScript(const std::string& path) {
    if (path.empty()) return KeyScript{};
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "morvane-sim: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    ScriptError error;
    std::optional<KeyScript> script = parseKeyScript(text.str(), error);
    if (!script) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
        return std::nullopt;
    }
    // Lines may come in any order; events of one frame keep theirs.
    std::stable_sort(script->events.begin(), script->events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    return script;
}

void applyPadEvent(HeadlessPlatform& platform, std::array<PadReading, kMaxPads>& pads, const KeyEvent& event) {
    PadReading& pad = pads[event.pad];
    if (event.padButton >= 0) {
        const std::uint32_t bit = 1u << event.padButton;
        pad.buttons = event.down ? (pad.buttons | bit) : (pad.buttons & ~bit);
    } else if (event.key == Key::Up || event.key == Key::Down) {
        pad.y = !event.down ? kAxisCentre : (event.key == Key::Up ? kAxisLow : kAxisHigh);
    } else {
        pad.x = !event.down ? kAxisCentre : (event.key == Key::Left ? kAxisLow : kAxisHigh);
    }
    platform.setPad(event.pad, pad);
}

bool writeShot(const HeadlessPlatform& platform, const std::string& path) {
    Image frame(kFrameWidth, kFrameHeight);
    if (!platform.lastFrame().empty()) frame.pixels = platform.lastFrame();
    if (writeBmp(path, frame)) return true;
    std::fprintf(stderr, "morvane-sim: cannot write %s\n", path.c_str());
    return false;
}

int run(const SimOptions& options, const KeyScript& script) {
    HeadlessPlatform platform;
    platform.setPadCount(options.pads);
    platform.setTickCount(options.ticks);
    Game game(platform);
    KeyboardFeed keyboard(game.input());
    std::array<PadReading, kMaxPads> pads{};
    std::size_t next = 0;
    bool filesWritten = true;
    for (int frame = 1; frame <= options.frames && !platform.quitRequested(); ++frame) {
        for (; next < script.events.size() && script.events[next].frame <= frame; ++next) {
            const KeyEvent& event = script.events[next];
            if (event.pad < 0) platform.pushKey(event.key, event.down);
            else applyPadEvent(platform, pads, event);
        }
        platform.pumpEvents(keyboard);
        if (platform.quitRequested()) break;
        platform.setTickCount(options.ticks + static_cast<std::uint32_t>((frame - 1) * 1000LL / 60));
        game.step();
        if (options.trace)
            std::printf("frame=%d scene=%d phase=%d timer=%d\n", frame, static_cast<int>(game.currentScene()),
                        game.scene().phase, game.scene().timer);
        if (const auto shot = options.shots.find(frame); shot != options.shots.end())
            filesWritten = writeShot(platform, shot->second) && filesWritten;
    }
    return filesWritten ? 0 : 1;
}

}  // namespace

}  // namespace morvane

int main(int argc, char** argv) {
    std::string error;
    const std::optional<morvane::SimOptions> options = morvane::parseSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "morvane-sim: %s\n%s\n", error.c_str(), morvane::kSimUsage);
        return 2;
    }
    const std::optional<morvane::KeyScript> script = morvane::loadScript(options->keysFile);
    if (!script) return 2;
    morvane::RuleTables rules;
    if (const std::optional<morvane::RuleError> error = rules.load()) {
        std::fprintf(stderr, "morvane-sim: %s\n", error->text().c_str());
        return 2;
    }
    return morvane::run(*options, *script);
}
