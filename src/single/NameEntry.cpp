// The name wheel: a circle of the 93 codes 32..124 turned with left and right.
// Codes 32..122 are characters (the blank among them); 123 erases the place
// before the cursor and 124 ends the entry. After the third character the
// wheel jumps to END, and a further character replaces the third. Letters and
// digits can also be typed straight from the keyboard.
#include "single/NameWheel.h"
#include "single/SingleGame.h"

namespace morvane {

// The wheel shows where it stood before this frame's buttons; true once END
// is confirmed. Typed letters take a place as the wheel's would, without
// turning it; once the third is in, the wheel stands on END, so confirming
// finishes.
bool SingleGame::takeName(const FrameInput& input, FrameCues& cues) {
    shown.name = name;
    shown.nameCursor = nameCursor;
    shown.wheelChar = wheelChar;
    for (const char typed : input.typed) {
        if (typed == '\b')
            eraseNamePlace(cues);
        else
            enterNameCharacter(typed, cues);
    }
    const PlayerInput& player = input.players[0];
    if (player.repeat & BTN_LEFT) wheelChar -= 1;
    if (player.repeat & BTN_RIGHT) wheelChar += 1;
    if (player.repeat & (BTN_LEFT | BTN_RIGHT)) cues.sound(SoundId::WheelTurn);
    wheelChar = wrapWheel(wheelChar);
    if (!(player.pressed & BTN_A)) return false;

    if (wheelChar == kWheelEnd) {
        cues.sound(SoundId::WheelEnd);
        return true;
    }
    if (wheelChar == kWheelErase)
        eraseNamePlace(cues);
    else
        enterNameCharacter(wheelChar, cues);
    return false;
}

void SingleGame::eraseNamePlace(FrameCues& cues) {
    cues.sound(SoundId::WheelErase);
    if (nameCursor > 0) nameCursor -= 1;
    name[nameCursor] = ' ';
}

void SingleGame::enterNameCharacter(int code, FrameCues& cues) {
    cues.sound(SoundId::WheelEnter);
    if (nameCursor == kNameLength) nameCursor = kNameLength - 1;
    name[nameCursor] = static_cast<char>(code);
    nameCursor += 1;
    if (nameCursor == kNameLength) wheelChar = kWheelEnd;
}

}  // namespace morvane
