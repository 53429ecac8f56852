// Per-frame sampling of the keyboard and the pads, and the per-player answers.
//
// Auto-repeat comes from a history of held bits rather than from timers. Each
// shift writes stage 0 first and then stage k = stage k-1 & held from the top
// down, so stage 1 equals stage 0 (the newest sample) and stage k holds the
// bits held through the k newest samples. Read at the next update, stage 14 is
// what stayed down for the 14 samples before it; such a bit fires Repeat on
// every update whose frame count is even, so a long hold repeats every second
// frame from its 15th, for every player in step.
#include "input/InputState.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "app/Settings.h"

namespace morvane {

namespace {

constexpr int kSettingBufferChars = 100;
constexpr int kAxisLow = 0x4000;   // below: up or left
constexpr int kAxisHigh = 0xC000;  // from here: down or right
constexpr int kMaskBits = 32;
constexpr std::array<int, 4> kPadButtonBits{BTN_A, BTN_B, BTN_C, BTN_D};
constexpr std::array<const char*, 4> kButtonKeys{"Button1", "Button2", "Button3", "Button4"};

void shiftHistory(ButtonHistory& history, int held) {
    history[0] = held;
    for (int k = kHistoryStages - 1; k >= 1; --k) history[k] = history[k - 1] & held;
}

// Like atoi for every value an int can hold; a number beyond that range is
// clamped instead of being undefined.
int settingNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A configured value replaces the default only when the key holds text.
void loadSetting(const std::string& path, const std::string& section, const char* key, int& member) {
    const std::string text = readSetting(section, key, kSettingBufferChars, path);
    if (!text.empty()) member = settingNumber(text);
}

// A button number that names no bit of the 32-bit mask selects no button.
std::uint32_t buttonMask(int number) { return number >= 0 && number < kMaskBits ? 1u << number : 0u; }

int padBits(const PadReading& reading, const std::array<int, 4>& buttons) {
    int bits = 0;
    if (reading.y < kAxisLow) bits |= BTN_UP;
    if (reading.y >= kAxisHigh) bits |= BTN_DOWN;
    if (reading.x < kAxisLow) bits |= BTN_LEFT;
    if (reading.x >= kAxisHigh) bits |= BTN_RIGHT;
    for (size_t j = 0; j < buttons.size(); ++j) {
        if ((reading.buttons & buttonMask(buttons[j])) != 0) bits |= kPadButtonBits[j];
    }
    return bits;
}

int answer(InputQuery kind, int held, int repeat, int pressed, const ButtonHistory& history) {
    switch (kind) {
        case InputQuery::Held: return held;
        case InputQuery::Repeat: return repeat;
        case InputQuery::Pressed: return pressed;
        case InputQuery::LongHeld: return history[kHistoryStages - 1];
    }
    return 0;
}

}  // namespace

InputState::InputState(Platform& platform, const std::string& settingsPath) : platform_(&platform) {
    loadPadSettings(settingsPath);
    detectPads();
}

// A pad without a section or key plays for the player of its own index with
// buttons 0..3, so a fresh install lets up to four pads join at once.
void InputState::loadPadSettings(const std::string& settingsPath) {
    for (int id = 0; id < kMaxPads; ++id) {
        PadState& pad = pads_[id];
        pad.player = id;
        const std::string section = "JoyPad" + std::to_string(id + 1);
        loadSetting(settingsPath, section, "Player", pad.player);
        for (size_t j = 0; j < kButtonKeys.size(); ++j) {
            loadSetting(settingsPath, section, kButtonKeys[j], pad.buttons[j]);
        }
    }
}

// Pads are looked for once; one plugged in later waits for the next start.
void InputState::detectPads() {
    for (int id = 0; id < kMaxPads; ++id) pads_[id].present = id < platform_->padSlots() && platform_->padAnswers(id);
}

void InputState::setKey(bool down, int bits) {
    if (down) {
        keyHeld_ |= bits;
    } else {
        keyHeld_ &= ~bits;
    }
}

void InputState::update() { apply(sample()); }

// A failed pad read counts as reading the same bits again: they stay held,
// but a press is not reported anew every frame, which would fire a menu's
// confirm over and over while a pad is being unplugged.
RawButtons InputState::sample() {
    RawButtons raw{};
    raw[kKeyboardSource] = static_cast<std::uint8_t>(keyHeld_);
    for (int id = 0; id < kMaxPads; ++id) {
        PadState& pad = pads_[id];
        if (!pad.present) continue;
        const std::optional<PadReading> reading = platform_->readPad(id);
        raw[1 + id] = static_cast<std::uint8_t>(reading ? padBits(*reading, pad.buttons) : pad.held);
    }
    return raw;
}

void InputState::apply(const RawButtons& raw) {
    carriedIn_ = carry();
    lastRaw_ = raw;
    keyHeld_ = raw[kKeyboardSource];
    const bool repeatFrame = frameCount_ % 2 == 0;
    keyPressed_ = keyHeld_ & ~keyHistory_[0];
    keyRepeat_ = keyPressed_ | (repeatFrame ? keyHistory_[kHistoryStages - 1] : 0);
    for (int id = 0; id < kMaxPads; ++id) {
        if (pads_[id].present) updatePad(id, raw[1 + id]);
    }
    shiftHistory(keyHistory_, keyHeld_);
    // Wraps to 0 after INT_MAX (odd), so the even/odd alternation goes on
    // instead of overflowing.
    frameCount_ = frameCount_ == INT_MAX ? 0 : frameCount_ + 1;
}

// The pad's history shifts with the previous read before the new one.
void InputState::updatePad(int id, int held) {
    PadState& pad = pads_[id];
    shiftHistory(pad.history, pad.held);
    pad.held = held;
    pad.pressed = pad.held & ~pad.history[0];
    pad.repeat = pad.pressed | (frameCount_ % 2 == 0 ? pad.history[kHistoryStages - 1] : 0);
}

InputCarry InputState::carry() const {
    InputCarry carry;
    carry.frameCount = frameCount_;
    // The keyboard's last bits taken: keys set since then wait for the next raw bits.
    carry.sources[kKeyboardSource] = {keyHistory_[0], keyHistory_, 0, true};
    for (int id = 0; id < kMaxPads; ++id) {
        const PadState& pad = pads_[id];
        carry.sources[1 + id] = {pad.held, pad.history, pad.player, pad.present};
    }
    return carry;
}

void InputState::resume(const InputCarry& carry) {
    frameCount_ = carry.frameCount;
    keyHeld_ = carry.sources[kKeyboardSource].held;
    keyHistory_ = carry.sources[kKeyboardSource].history;
    for (int id = 0; id < kMaxPads; ++id) {
        const SourceCarry& source = carry.sources[1 + id];
        PadState& pad = pads_[id];
        pad.held = source.held;
        pad.history = source.history;
        pad.player = source.player;
        pad.present = source.present;
    }
}

int InputState::query(int player, InputQuery kind) const {
    int result = 0;
    for (const PadState& pad : pads_) {
        if (pad.present && pad.player == player) result |= answer(kind, pad.held, pad.repeat, pad.pressed, pad.history);
    }
    if (player == 0) result |= answer(kind, keyHeld_, keyRepeat_, keyPressed_, keyHistory_);
    return result;
}

int buttonForKey(Key key) {
    switch (key) {
        case Key::Up: return BTN_UP;
        case Key::Down: return BTN_DOWN;
        case Key::Left: return BTN_LEFT;
        case Key::Right: return BTN_RIGHT;
        case Key::Z: return BTN_A;
        case Key::X: return BTN_B;
        case Key::C: return BTN_C;
        case Key::V: return BTN_D;
        case Key::Escape: return 0;
    }
    return 0;
}

}  // namespace morvane
