// What one scene leaves for a later one through the game: the record that a
// single-player game has just stored, which the ranking screen then marks,
// and the mode of that game, whose table the ranking screen shows first.
#pragma once

namespace morvane {

struct SceneNotes {
    int newRecordMode = -1;   // GameMode, -1: none
    int newRecordPlace = -1;  // 0..9
    int playedMode = -1;      // GameMode of the game just played, -1: none
};

}  // namespace morvane
