// Per-frame sampling of the keyboard and the pads, and the per-player answers.
//
// Auto-repeat comes from a history of held bits rather than from timers. Each
// shift writes stage 0 first and then stage k = stage k-1 & held from the top
// down, so stage 1 equals stage 0 (the newest sample) and stage k holds the
// bits held through the k newest samples. Read at the next update, stage 14 is
// what stayed down for the 14 samples before it; such a bit fires Repeat on
// every update whose frame count is even, so a long hold repeats every second
// frame from its 15th, for every player in step.
//
// Keys are sampled as held-or-went-down: a tap shorter than a frame is one
// frame's press, and a key that went down again since the last update is
// pressed anew even if it was held then. Keys held across updates without a
// new down sample exactly as held.
#include "input/InputState.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/Settings.h"

namespace morvane {

namespace {

constexpr int kSettingBufferChars = 100;
constexpr int kAxisLow = 0x4000;   // below: up or left
constexpr int kAxisHigh = 0xC000;  // from here: down or right
constexpr int kMaskBits = 32;
constexpr std::array<int, 4> kPadButtonBits{BTN_A, BTN_B, BTN_C, BTN_D};
constexpr std::array<const char*, 4> kButtonKeys{"Button1", "Button2", "Button3", "Button4"};

// Like atoi for every value an int can hold; a number beyond that range is
// clamped instead of being undefined.
int settingNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A configured value replaces the default only when the key holds text;
// true when it did.
bool loadSetting(const Settings& settings, const std::string& section, const char* key, int& member) {
    const std::string text = settings.read(section, key, kSettingBufferChars);
    if (!text.empty()) member = settingNumber(text);
    return !text.empty();
}

// A button number that names no bit of the 32-bit mask selects no button.
std::uint32_t buttonMask(int number) { return number >= 0 && number < kMaskBits ? 1u << number : 0u; }

constexpr int kDirections = BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT;
constexpr int kFaceButtons = BTN_A | BTN_B | BTN_C | BTN_D;
constexpr int kCommands = CMD_PAUSE | CMD_QUIT | CMD_CONFIRM;

// A game controller's D-pad and Start always count; its A B X Y count unless
// setting.ini names the buttons for this pad, which then come from the raw mask.
int padBits(const PadReading& reading, const PadState& pad) {
    int bits = reading.hatDirections & kDirections;
    if (reading.y < kAxisLow) bits |= BTN_UP;
    if (reading.y >= kAxisHigh) bits |= BTN_DOWN;
    if (reading.x < kAxisLow) bits |= BTN_LEFT;
    if (reading.x >= kAxisHigh) bits |= BTN_RIGHT;
    if (reading.controller) {
        bits |= reading.controllerBits & (kDirections | CMD_PAUSE);
        if (!pad.buttonsConfigured) return bits | (reading.controllerBits & kFaceButtons);
    }
    for (size_t j = 0; j < pad.buttons.size(); ++j) {
        if ((reading.buttons & buttonMask(pad.buttons[j])) != 0) bits |= kPadButtonBits[j];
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

InputState::InputState(Platform& platform, const Settings& settings) : platform_(&platform) {
    loadPadSettings(settings);
    detectPads();
}

InputState::InputState(Platform& platform, const std::string& settingsPath)
    : InputState(platform, Settings::load(settingsPath)) {}

// A pad without a section or key plays for the player of its own index with
// buttons 0..3, so a fresh install lets up to four pads join at once.
void InputState::loadPadSettings(const Settings& settings) {
    for (int id = 0; id < kMaxPads; ++id) {
        PadState& pad = pads_[id];
        pad.player = id;
        const std::string section = "JoyPad" + std::to_string(id + 1);
        loadSetting(settings, section, "Player", pad.player);
        for (size_t j = 0; j < kButtonKeys.size(); ++j) {
            if (loadSetting(settings, section, kButtonKeys[j], pad.buttons[j])) pad.buttonsConfigured = true;
        }
    }
}

void InputState::setPadButtons(int id, const std::optional<std::array<int, 4>>& buttons) {
    PadState& pad = pads_[id];
    pad.buttons = buttons.value_or(PadState{}.buttons);
    pad.buttonsConfigured = buttons.has_value();
}

void InputState::detectPads() {
    padGeneration_ = platform_->padGeneration();
    for (int id = 0; id < kMaxPads; ++id) pads_[id].present = id < platform_->padSlots() && platform_->padAnswers(id);
}

void InputState::setKey(bool down, int bits) { setKeyboardKey(0, down, bits); }

void InputState::setKeyboardKey(int keyboard, bool down, int bits) {
    KeyboardState& keys = keyboards_[keyboard];
    if (down) {
        keys.downs |= bits & ~keys.held;
        keys.held |= bits;
    } else {
        keys.held &= ~bits;
    }
}

void InputState::setKey(Key key, bool down) {
    const KeyAction action = keyAction(key);
    setKeyboardKey(action.keyboard, down, action.bits);
}

void InputState::update() {
    apply(sample());
    typed_ = std::move(typedPending_);
    typedPending_.clear();
}

// After a pad was plugged in or out the pads are looked for again. A failed
// pad read counts as reading the same bits again: they stay held, but a press
// is not reported anew every frame, which would fire a menu's confirm over
// and over while a pad is being unplugged. A pad that has just come starts
// from nothing held.
RawButtons InputState::sample() {
    RawButtons raw;
    // The bot's planning input has no platform: no pads, only computer buttons.
    const bool replugged = platform_ != nullptr && platform_->padGeneration() != padGeneration_;
    if (platform_ != nullptr) padGeneration_ = platform_->padGeneration();
    for (int id = 0; id < kMaxPads; ++id) {
        const PadState& pad = pads_[id];
        const bool present = replugged ? id < platform_->padSlots() && platform_->padAnswers(id) : pad.present;
        if (!present) continue;
        raw.padsPresent |= static_cast<std::uint8_t>(1u << id);
        const int before = pad.present ? pad.held : 0;
        const std::optional<PadReading> reading = platform_->readPad(id);
        raw.padHeld[id] = static_cast<std::uint16_t>(reading ? padBits(*reading, pad) : before);
        if (reading) pads_[id].controller = reading->controller;
    }
    for (int index = 0; index < kKeyboards; ++index) {
        raw.keysHeld[index] = static_cast<std::uint16_t>(keyboards_[index].held);
        raw.keysDown[index] = static_cast<std::uint16_t>(keyboards_[index].downs);
    }
    return raw;
}

// A pad that comes or goes starts from nothing held, keeping its player and
// buttons from setting.ini.
void InputState::apply(const RawButtons& raw) {
    carriedIn_ = carry();
    lastRaw_ = raw;
    for (int id = 0; id < kMaxPads; ++id) {
        PadState& pad = pads_[id];
        const bool present = (raw.padsPresent & (1u << id)) != 0;
        if (present == pad.present) continue;
        pad.present = present;
        pad.held = pad.repeat = pad.pressed = 0;
        pad.history = {};
    }
    for (int index = 0; index < kKeyboards; ++index) {
        KeyboardState& keys = keyboards_[index];
        keys.held = raw.keysHeld[index];
        keys.downs = raw.keysDown[index];
        updateKeyboard(keys);
    }
    for (int id = 0; id < kMaxPads; ++id) {
        if (pads_[id].present) updatePad(id, raw.padHeld[id]);
    }
    for (ComputerPad& computer : computers_) {
        if (computer.active) updateComputer(computer, frameCount_ % 2 == 0);
    }
    notePressingDevices();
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

void InputState::updateKeyboard(KeyboardState& keys) {
    const bool repeatFrame = frameCount_ % 2 == 0;
    const int sample = keys.held | keys.downs;
    keys.pressed = (sample & ~keys.history[0]) | keys.downs;
    keys.repeat = keys.pressed | (repeatFrame ? keys.history[kHistoryStages - 1] : 0);
    shiftHistory(keys.history, sample);
    keys.downs = 0;
}

InputCarry InputState::carry() const {
    InputCarry carry;
    carry.frameCount = frameCount_;
    for (int index = 0; index < kKeyboards; ++index) carry.keyHistory[index] = keyboards_[index].history;
    for (int id = 0; id < kMaxPads; ++id) {
        const PadState& pad = pads_[id];
        carry.pads[id] = {pad.held, pad.history, pad.player, pad.present};
    }
    return carry;
}

void InputState::resume(const InputCarry& carry) {
    frameCount_ = carry.frameCount;
    for (int index = 0; index < kKeyboards; ++index) keyboards_[index].history = carry.keyHistory[index];
    for (int id = 0; id < kMaxPads; ++id) {
        const SourceCarry& source = carry.pads[id];
        PadState& pad = pads_[id];
        pad.held = source.held;
        pad.history = source.history;
        pad.player = source.player;
        pad.present = source.present;
    }
}

// The second set of keys counts for player 1 only while no pad plays for it,
// as in query.
void InputState::notePressingDevices() {
    for (const PadState& pad : pads_)
        if (pad.present && pad.pressed != 0 && pad.player >= 0 && pad.player < kMaxPads)
            padPressedLast_[pad.player] = true;
    if (keyboards_[0].pressed != 0) padPressedLast_[0] = false;
    if (keyboards_[1].pressed != 0 && !padPlaysFor(1)) padPressedLast_[1] = false;
}

bool InputState::padPlaysFor(int player) const {
    for (const PadState& pad : pads_)
        if (pad.present && pad.player == player) return true;
    return false;
}

void InputState::setComputerButtons(int player, int bits) {
    computers_[player].active = true;
    computers_[player].next = bits;
}

// Sampled like a pad whose read never fails.
void InputState::updateComputer(ComputerPad& computer, bool repeatFrame) {
    shiftHistory(computer.history, computer.held);
    computer.held = computer.next;
    computer.pressed = computer.held & ~computer.history[0];
    computer.repeat = computer.pressed | (repeatFrame ? computer.history[kHistoryStages - 1] : 0);
}

int InputState::query(int player, InputQuery kind) const {
    int result = 0;
    if (player >= 0 && player < kComputerPlayers) {
        const ComputerPad& computer = computers_[player];
        if (computer.active) result |= answer(kind, computer.held, computer.repeat, computer.pressed, computer.history);
    }
    for (const PadState& pad : pads_) {
        if (pad.present && pad.player == player) result |= answer(kind, pad.held, pad.repeat, pad.pressed, pad.history);
    }
    result &= kPlayButtons;
    if (player == 0) {
        const KeyboardState& keys = keyboards_[0];
        const int bits = answer(kind, keys.held, keys.repeat, keys.pressed, keys.history);
        result |= bits & kPlayButtons;
        if (confirmKeysActive_ && (bits & CMD_CONFIRM) != 0) result |= BTN_A;
    }
    if (player == 1 && !padPlaysFor(1)) {
        const KeyboardState& keys = keyboards_[1];
        result |= answer(kind, keys.held, keys.repeat, keys.pressed, keys.history) & kPlayButtons;
    }
    return result;
}

FrameInput InputState::frameInput() const {
    FrameInput frame;
    for (int player = 0; player < kMaxPlayers; ++player) {
        frame.players[player] = {query(player, InputQuery::Held), query(player, InputQuery::Pressed),
                                 query(player, InputQuery::Repeat), query(player, InputQuery::LongHeld)};
    }
    frame.typed = typed_;
    return frame;
}

int InputState::commands(InputQuery kind) const {
    const KeyboardState& keys = keyboards_[0];
    int result = answer(kind, keys.held, keys.repeat, keys.pressed, keys.history);
    for (const PadState& pad : pads_) {
        if (pad.present) result |= answer(kind, pad.held, pad.repeat, pad.pressed, pad.history);
    }
    return result & kCommands;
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
        default: return 0;
    }
}

KeyAction keyAction(Key key) {
    switch (key) {
        case Key::Escape: return {0, CMD_QUIT};
        case Key::Pause: return {0, CMD_PAUSE};
        case Key::Enter: return {0, CMD_PAUSE | CMD_CONFIRM};
        case Key::Space: return {0, CMD_CONFIRM};
        case Key::Up2: return {1, BTN_UP};
        case Key::Down2: return {1, BTN_DOWN};
        case Key::Left2: return {1, BTN_LEFT};
        case Key::Right2: return {1, BTN_RIGHT};
        case Key::A2: return {1, BTN_A};
        case Key::B2: return {1, BTN_B};
        case Key::C2: return {1, BTN_C};
        case Key::D2: return {1, BTN_D};
        default: return {0, buttonForKey(key)};
    }
}

}  // namespace morvane
