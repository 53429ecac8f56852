/*
 * Checks a source tree's includes against a layer table. parseLayerTable gives each folder the
 * place of its table line, and later lines count as higher. readIncludes collects every quoted
 * include in .h and .cpp files, in sorted file order. layerProblems reduces each include to a pair
 * of top-level folders, and reports folders in no layer and includes that reach a higher layer. It
 * keeps the first include between two distinct folders of one layer, and cycleProblems reports any
 * cycle among those through the includes that close it.
 */
#include "layers/IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace morvane::test {

namespace fs = std::filesystem;

namespace {

// A path with no '/' comes back whole.
std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// A target with a slash is taken from the root; one without stays in the includer's folder, so
// "core/a.cpp" including "b.h" resolves to "core/b.h".
std::string resolvedTarget(const std::string& file, const std::string& target) {
    if (target.find('/') != std::string::npos) return target;
    return folderOf(file) + "/" + target;
}

// The include that first made folder `from` reach folder `to`: a cycle is
// reported through the lines that close it.
using FirstEdges = std::map<std::pair<std::string, std::string>, const IncludeLine*>;

std::string where(const IncludeLine& include) {
    return include.file + ":" + std::to_string(include.line) + " includes " + include.target;
}

// Depth-first search for a path from `at` back to `start`; the path is the
// folders visited.
bool reaches(const std::map<std::string, std::set<std::string>>& graph, const std::string& at, const std::string& start,
             std::set<std::string>& seen, std::vector<std::string>& path) {
    // seen keeps any folder from being expanded twice in one search, and path is popped on each
    // dead end, so on success it holds the chain from the start. An edge straight back to start
    // ends the search.
    const auto edges = graph.find(at);
    if (edges == graph.end()) return false;
    for (const std::string& next : edges->second) {
        if (next == start) return true;
        if (!seen.insert(next).second) continue;
        path.push_back(next);
        if (reaches(graph, next, start, seen, path)) return true;
        path.pop_back();
    }
    return false;
}

std::vector<std::string> cycleProblems(const FirstEdges& edges) {
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [edge, include] : edges) graph[edge.first].insert(edge.second);
    std::vector<std::string> problems;
    std::set<std::string> inReportedCycle;
    // The map iterates in order, so each cycle is reported from its first folder; its members are
    // then skipped so it is not reported again. Every consecutive pair, including last back to
    // first, came from an edge, so edges.at finds it.
    for (const auto& [folder, targets] : graph) {
        if (inReportedCycle.count(folder)) continue;
        std::set<std::string> seen{folder};
        std::vector<std::string> path{folder};
        if (!reaches(graph, folder, folder, seen, path)) continue;
        std::string text = "folders include each other in a cycle:";
        for (std::size_t i = 0; i < path.size(); ++i) {
            const std::string& next = path[(i + 1) % path.size()];
            text.append(" ").append(where(*edges.at({path[i], next}))).append(";");
            inReportedCycle.insert(path[i]);
        }
        problems.push_back(text);
    }
    return problems;
}

}  // namespace

// A blank line is skipped, a layer with no folder fails, and a folder already placed fails. For
// "base core util" then "app ui", core and util get 0 and ui gets 1.
std::optional<LayerTable> parseLayerTable(std::string_view text, std::string& problem) {
    LayerTable table;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string layer, folder;
        if (!(words >> layer)) continue;
        if (!(words >> folder)) {
            problem = "layer table line " + std::to_string(number) + ": layer " + layer + " has no folder";
            return std::nullopt;
        }
        const int place = static_cast<int>(table.layerNames.size());
        table.layerNames.push_back(layer);
        do {
            if (!table.layerOfFolder.emplace(folder, place).second) {
                problem = "layer table line " + std::to_string(number) + ": folder " + folder + " is named twice";
                return std::nullopt;
            }
        } while (words >> folder);
    }
    return table;
}

std::vector<IncludeLine> readIncludes(const fs::path& root) {
    // Only quoted includes match, with spaces allowed around '#'; angle-bracket includes are
    // ignored.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<IncludeLine> includes;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
    // Sorting fixes the order of the results, whatever order the directory walk gives.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream file(path);
        std::string text;
        std::smatch match;
        for (int number = 1; std::getline(file, text); ++number) {
            if (std::regex_search(text, match, kInclude)) {
                // Stored relative to the root with '/' separators, so folderOf yields the
                // top-level folder.
                includes.push_back({fs::relative(path, root).generic_string(), number, match[1]});
            }
        }
    }
    return includes;
}

std::vector<std::string> layerProblems(const LayerTable& table, const std::vector<IncludeLine>& includes) {
    std::vector<std::string> problems;
    FirstEdges edges;
    for (const IncludeLine& include : includes) {
        const std::string from = folderOf(include.file);
        const std::string to = folderOf(resolvedTarget(include.file, include.target));
        const auto fromLayer = table.layerOfFolder.find(from);
        const auto toLayer = table.layerOfFolder.find(to);
        if (fromLayer == table.layerOfFolder.end() || toLayer == table.layerOfFolder.end()) {
            const std::string& missing = fromLayer == table.layerOfFolder.end() ? from : to;
            problems.push_back(where(include) + ": folder " + missing + " is in no layer");
            continue;
        }
        if (toLayer->second > fromLayer->second) {
            problems.push_back(where(include) + ": layer " + table.layerNames[toLayer->second] + " is above " +
                               table.layerNames[fromLayer->second]);
        }
        // An include up the order is reported above; a cycle without one
        // runs between folders of one layer.
        if (from != to && toLayer->second == fromLayer->second) edges.emplace(std::pair{from, to}, &include);
    }
    for (std::string& cycle : cycleProblems(edges)) problems.push_back(std::move(cycle));
    return problems;
}

}  // namespace morvane::test
