// Says what stops the game in a window of its own, for a player who started
// it from a menu and never sees the terminal. Without a display it does
// nothing: the message on stderr remains.
#pragma once

#include <string>

namespace morvane {

void showErrorBox(const std::string& message);

}  // namespace morvane
