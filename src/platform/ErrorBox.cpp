#include "platform/ErrorBox.h"

#include <SDL.h>

namespace morvane {

// SDL shows a simple message box without being initialised; its failure
// (no display) leaves only the stderr line, which has been written already.
void showErrorBox(const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Morvane cannot start", message.c_str(), nullptr);
}

}  // namespace morvane
