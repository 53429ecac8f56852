// assetgen OUTDIR: draws every image of the game into OUTDIR. Deterministic:
// the same build always draws the same pixels.
#include <cstdio>
#include <string>

#include "BmpWriter.h"
#include "Images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTDIR\n");
        return 2;
    }
    const std::string outDir = argv[1];
    auto images = morvane::assetgen::drawLetteringImages();
    auto art = morvane::assetgen::drawArtImages();
    images.insert(images.end(), art.begin(), art.end());
    for (const auto& named : images) {
        const std::string path = outDir + "/" + named.file;
        if (!morvane::writeBmp(path, named.image)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
