#include "web/PlayerStorage.h"

#include <emscripten.h>

// The storage itself is reached from JavaScript, left as written.
// clang-format off
// Module.playerStorage tells the page's tests how far the storage is:
// loaded, and the count of finished writes.
EM_JS(void, mountAndLoad, (const char* recordsFolder, const char* settingsFolder), {
    const storage = { loaded: false, writing: false, again: false, writes: 0 };
    Module.playerStorage = storage;
    for (const folder of [UTF8ToString(recordsFolder), UTF8ToString(settingsFolder)]) {
        FS.mount(IDBFS, {}, folder);
    }
    FS.syncfs(true, (error) => {
        if (error) console.warn("morvane: this browser keeps no records between visits:", error);
        storage.loaded = true;
    });
});

EM_JS(int, storageLoaded, (), { return Module.playerStorage.loaded ? 1 : 0; });

// Two writes at once would copy the same files twice and may finish in
// either order; one more write after the running one sees every save.
EM_JS(void, writeStorage, (), {
    const storage = Module.playerStorage;
    if (storage.writing) {
        storage.again = true;
        return;
    }
    storage.writing = true;
    const done = (error) => {
        if (error) console.warn("morvane: the browser did not keep the last save:", error);
        if (storage.again) {
            storage.again = false;
            FS.syncfs(false, done);
            return;
        }
        storage.writing = false;
        storage.writes += 1;
    };
    FS.syncfs(false, done);
});
// clang-format on

namespace morvane {

void loadPlayerStorage(const std::string& recordsFolder, const std::string& settingsFolder) {
    mountAndLoad(recordsFolder.c_str(), settingsFolder.c_str());
}

bool playerStorageLoaded() { return storageLoaded() != 0; }

void keepPlayerStorage() { writeStorage(); }

}  // namespace morvane
