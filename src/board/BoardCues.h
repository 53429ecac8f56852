// What happened to a well in its last step, for the scene to turn into
// sounds. The board only notes these; they never feed back into play.
#pragma once

namespace morvane {

struct BoardCues {
    bool entered = false;  // a new piece came in
    bool moved = false;    // a sideways step succeeded
    bool turned = false;   // a turn succeeded
    bool kicked = false;   // ... and needed a position other than in place
    bool landed = false;   // the piece came to rest on something
    bool locked = false;   // the piece became part of the well (the lock event's step)
    bool raised = false;   // a garbage row came up
    bool resting = false;  // carried between steps: the piece rested after the last one

    // Forgets the last step's events; `resting` stays.
    void startStep() {
        const bool wasResting = resting;
        *this = BoardCues{};
        resting = wasResting;
    }
    bool operator==(const BoardCues&) const = default;
};

}  // namespace morvane
