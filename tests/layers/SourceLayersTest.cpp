// The game's own sources keep the layer order the build is made of: every
// include under src/ reaches its own layer or one below, with no cycle.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "layers/IncludeLayers.h"

namespace morvane::test {
namespace {

TEST(SourceLayers, EveryIncludeUnderSrcKeepsTheLayerOrder) {
    std::ifstream file(MORVANE_LAYER_TABLE);
    ASSERT_TRUE(file) << "no layer table at " << MORVANE_LAYER_TABLE;
    std::stringstream text;
    text << file.rdbuf();
    std::string problem;
    const std::optional<LayerTable> table = parseLayerTable(text.str(), problem);
    ASSERT_TRUE(table) << problem;

    const std::vector<IncludeLine> includes = readIncludes(std::filesystem::path(MORVANE_SOURCE_DIR) / "src");
    ASSERT_FALSE(includes.empty());
    for (const std::string& fault : layerProblems(*table, includes)) {
        ADD_FAILURE() << fault << "\n(paths under src/; the layers are in cmake/Layers.cmake)";
    }
}

}  // namespace
}  // namespace morvane::test
