// The player's folders in a web page live in memory; the browser's IndexedDB
// keeps them between visits. They are read back before the game starts and
// written out after each save the game makes.
#pragma once

#include <string>

namespace morvane {

// Mounts the browser's storage at each folder and starts reading it back.
void loadPlayerStorage(const std::string& recordsFolder, const std::string& settingsFolder);

// Whether the read started by loadPlayerStorage has finished (or failed,
// leaving a game whose records last only as long as the page).
bool playerStorageLoaded();

// Starts writing the folders to the browser's storage; a call while a write
// runs is served by one more write after it.
void keepPlayerStorage();

}  // namespace morvane
