#include "HeadlessRun.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/KeyboardFeed.h"
#include "core/Buttons.h"

namespace morvane {

namespace {

constexpr int kAxisLow = 0, kAxisCentre = 32767, kAxisHigh = 65535;
constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kFramesPerSecond = 60;

}  // namespace

HeadlessRun::HeadlessRun(HeadlessRunOptions options) : options_(std::move(options)) {
    // Lines may come in any order; the events of one frame keep theirs.
    std::stable_sort(options_.script.events.begin(), options_.script.events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    // Pads are detected when the game is built, so they are set up first.
    platform_.setPadCount(options_.pads);
    platform_.setTickCount(options_.ticks);
    game_ = std::make_unique<Game>(platform_, Settings::load(options_.settingsPath), Game::ImageLoading::AllAtOnce,
                                   options_.factory);
    keyboard_ = std::make_unique<KeyboardFeed>(*game_, platform_);
}

bool HeadlessRun::stepFrame() {
    const int frame = frame_ + 1;
    const std::vector<KeyEvent>& events = options_.script.events;
    for (; nextEvent_ < events.size() && events[nextEvent_].frame <= frame; ++nextEvent_)
        applyEvent(events[nextEvent_]);
    platform_.pumpEvents(*keyboard_);
    if (platform_.quitRequested()) return false;
    platform_.setTickCount(options_.ticks +
                           static_cast<std::uint32_t>((frame - 1) * kMillisecondsPerSecond / kFramesPerSecond));
    // Like the real loop: without the focus no step runs, and a running game
    // shows its pause.
    if (platform_.hasFocus()) {
        game_->step();
    } else {
        game_->pauseForFocusLoss();
    }
    frame_ = frame;
    return true;
}

void HeadlessRun::applyEvent(const KeyEvent& event) {
    if (event.focus) {
        platform_.setFocus(event.down);
        return;
    }
    if (event.pad < 0) {
        platform_.pushKey(event.key, event.down);
        return;
    }
    PadReading& pad = pads_[event.pad];
    if (event.padButton == kPadStart) {
        pad.controller = true;
        pad.controllerBits = event.down ? (pad.controllerBits | CMD_PAUSE) : (pad.controllerBits & ~CMD_PAUSE);
    } else if (event.padButton >= 0) {
        const std::uint32_t bit = 1u << event.padButton;
        pad.buttons = event.down ? (pad.buttons | bit) : (pad.buttons & ~bit);
    } else if (event.key == Key::Up || event.key == Key::Down) {
        pad.y = !event.down ? kAxisCentre : (event.key == Key::Up ? kAxisLow : kAxisHigh);
    } else {
        pad.x = !event.down ? kAxisCentre : (event.key == Key::Left ? kAxisLow : kAxisHigh);
    }
    platform_.setPad(event.pad, pad);
}

std::optional<KeyScript> loadKeyScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    ScriptError error;
    std::optional<KeyScript> script = parseKeyScript(text.str(), error);
    if (!script) std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
    return script;
}

}  // namespace morvane
