// seeds: data/rotation.dat data/blockdef.dat data/grade.dat data/easy.dat data/normal.dat data/master.dat
// data/death.dat Rule files: every reader takes any text without fault, and a table it accepts holds no negative frame
// count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/RuleTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    morvane::RuleTables tables;
    (void)morvane::parseRotationFile(text, "fuzz", tables.rotation);
    (void)morvane::parseShapeFile(text, "fuzz", tables.shapes);
    (void)morvane::parseGradeFile(text, "fuzz", tables.grades);
    morvane::SpeedTable speeds{};
    if (!morvane::parseSpeedFile(text, "fuzz", speeds))
        for (const morvane::SpeedLevel& row : speeds)
            if (row.lockDelay < 0 || row.clearDelay < 0 || row.entryDelay < 0 || row.gravityDistance < 0 ||
                row.gravityInterval < 0)
                __builtin_trap();
    return 0;
}
