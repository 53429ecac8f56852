// Reads the quoted includes of a source tree and judges them against the
// layer table the build writes (cmake/Layers.cmake): an include may reach its
// own layer or any below, and the folders' include graph has no cycle.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

// Folder name -> its layer's place, 0 the bottom; names in the same order.
struct LayerTable {
    std::map<std::string, int> layerOfFolder;
    std::vector<std::string> layerNames;
};

// One line per layer, "layer folder...". Returns nothing and sets problem on a
// line without a folder or a folder named twice.
std::optional<LayerTable> parseLayerTable(std::string_view text, std::string& problem);

// One `#include "path"` of a file, both paths relative to the tree's root
// (an include without a folder names a file beside its includer).
struct IncludeLine {
    std::string file;
    int line = 0;
    std::string target;
};

std::vector<IncludeLine> readIncludes(const std::filesystem::path& root);

// Each problem one line naming the file and line at fault: an include up the
// order, a file or include outside every layer, a cycle between folders.
std::vector<std::string> layerProblems(const LayerTable& table, const std::vector<IncludeLine>& includes);

}  // namespace morvane::test
