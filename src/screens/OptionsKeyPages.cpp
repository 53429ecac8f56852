// The options' key pages: A on a row waits for the next key (or, on the pad
// page, the next pad button) and binds it there. A key that already does
// another job, or one of the fixed keys, is refused and the page says why;
// the capture then ends either way, so no key is ever lost to it.
#include <bit>
#include <cctype>

#include "input/InputState.h"
#include "platform/KeyBindings.h"
#include "platform/StartSettings.h"
#include "screens/OptionsScene.h"

namespace morvane {

namespace {

constexpr int kFirstPlayerKeys = 9;  // Up .. Pause in the bindable list; the second set follows
constexpr const char* kButtonNames = "ABCD";

}  // namespace

std::vector<Key> keysOfPage(OptionsPage page) {
    std::vector<Key> keys;
    const bool first = page == OptionsPage::Keys1;
    for (int i = 0; i < kBindableKeyCount; ++i)
        if ((i < kFirstPlayerKeys) == first) keys.push_back(kBindableKeys[static_cast<size_t>(i)].key);
    return keys;
}

// "Up2" and "Up" both show as UP: the page says which set it is.
std::string keyLabel(Key key) {
    std::string label = bindableKey(key)->setting;
    if (label.back() == '2') label.pop_back();
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

void OptionsScene::updateKeyPage(int buttons) {
    const std::vector<Key> keys = keysOfPage(page);
    if (capturing) {
        if (const int scancode = platform_->takeKeyPress()) captureKey(keys[static_cast<size_t>(cursor)], scancode);
        return;
    }
    if (moveCursor(buttons, rowCount()) || !(buttons & BTN_A)) return;
    if (cursor == static_cast<int>(keys.size())) {
        openPage(OptionsPage::Main);
        return;
    }
    // The key press that chose the row is not the one to bind.
    platform_->takeKeyPress();
    capturing = true;
    playSound(SoundId::MenuConfirm);
    message = "Press the new key";
}

// A refused key leaves the page waiting for another, with the reason shown
// until then: asking again would only swap the reason for the request.
void OptionsScene::captureKey(Key key, int scancode) {
    if (const std::optional<std::string> refused = platform_->bindKey(key, scancode)) {
        playSound(SoundId::MenuBack);
        message = "Refused: " + *refused + ". Press another key";
        return;
    }
    capturing = false;
    const std::string name = scancodeName(scancode);
    writeSetting(kKeysSection, bindableKey(key)->setting, name, settingsPath_);
    playSound(SoundId::MenuConfirm);
    message = keyLabel(key) + " is now " + name;
}

void OptionsScene::updatePadPage(int buttons) {
    if (capturing) {
        const std::uint32_t held = padButtonsHeld();
        const std::uint32_t pressed = held & ~padHeldBefore_;
        padHeldBefore_ = held;
        if (!input_->pad(padId).present) {
            capturing = false;
            message = "Pad " + std::to_string(padId + 1) + " is not connected";
        } else if (pressed != 0) {
            capturePadButton(std::countr_zero(pressed));
        }
        return;
    }
    if (moveCursor(buttons, kPadRowCount)) return;
    if (cursor == kPadChoiceRow) {
        const int step = ((buttons & BTN_RIGHT) ? 1 : 0) - ((buttons & BTN_LEFT) ? 1 : 0);
        if (step != 0) {
            padId = (padId + step + kMaxPads) % kMaxPads;
            playSound(SoundId::MenuCursor);
        }
        return;
    }
    if (!(buttons & BTN_A)) return;
    if (cursor == kPadBackRow) {
        openPage(OptionsPage::Main);
    } else if (!input_->pad(padId).present) {
        message = "Pad " + std::to_string(padId + 1) + " is not connected";
    } else {
        capturing = true;
        padHeldBefore_ = padButtonsHeld();
        playSound(SoundId::MenuConfirm);
        message = "Press the pad's new button";
    }
}

// Read here rather than through the input state, which only knows the
// buttons already bound. It also takes the pad's latched taps, which only
// this page wants while it waits.
std::uint32_t OptionsScene::padButtonsHeld() {
    const std::optional<PadReading> reading = platform_->readPad(padId);
    return reading ? reading->buttons : 0;
}

void OptionsScene::capturePadButton(int button) {
    capturing = false;
    const int slot = cursor - kPadButtonA;
    const PadState& pad = input_->pad(padId);
    std::array<int, 4> bound = pad.buttons;
    for (int other = 0; other < 4; ++other) {
        if (other != slot && bound[static_cast<size_t>(other)] == button) {
            message = "Button " + std::to_string(button) + " is already " + kButtonNames[other] + "'s";
            return;
        }
    }
    bound[static_cast<size_t>(slot)] = button;
    input_->setPadButtons(padId, bound);
    // The other buttons are written too: a pad with any of them set no
    // longer follows a controller's own mapping, so all four must be named.
    const std::string section = "JoyPad" + std::to_string(padId + 1);
    for (int k = 0; k < 4; ++k)
        writeSetting(section, "Button" + std::to_string(k + 1), std::to_string(bound[static_cast<size_t>(k)]),
                     settingsPath_);
    playSound(SoundId::MenuConfirm);
    message = std::string(1, kButtonNames[slot]) + " is now button " + std::to_string(button);
}

}  // namespace morvane
