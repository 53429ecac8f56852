// assetgen OUTDIR DATADIR [ICONDIR]: draws every image of the game into
// OUTDIR, taking the piece shapes from the rule files in DATADIR, and the
// desktop's icons (morvane-SIZE.png) into ICONDIR when it is given.
// Deterministic: the same sources always draw the same pixels.
#include <cstdio>
#include <optional>
#include <string>

#include "ArtDrawers.h"
#include "BmpWriter.h"
#include "Images.h"
#include "PngWriter.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: assetgen OUTDIR DATADIR [ICONDIR]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    morvane::RuleTables rules;
    if (const std::optional<morvane::RuleError> error = rules.load(argv[2])) {
        std::fprintf(stderr, "assetgen: %s\n", error->text().c_str());
        return 1;
    }
    auto images = morvane::assetgen::drawLetteringImages();
    auto art = morvane::assetgen::drawArtImages(rules);
    images.insert(images.end(), art.begin(), art.end());
    for (const auto& named : images) {
        const std::string path = outDir + "/" + named.file;
        if (!morvane::writeBmp(path, named.image)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (argc == 4) {
        for (const int size : {32, 64, 128, 256}) {
            const std::string path = std::string(argv[3]) + "/morvane-" + std::to_string(size) + ".png";
            if (!morvane::writePng(path, morvane::assetgen::drawIconImage(size))) {
                std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
