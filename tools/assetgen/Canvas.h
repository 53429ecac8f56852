// A picture being drawn: an Image whose pixels start transparent (the colour
// key) and that every drawing primitive of the art writes through, clipped to
// its edges.
#pragma once

#include <utility>

#include "CanvasColour.h"
#include "core/Image.h"

namespace morvane::assetgen {

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < image_.width && y < image_.height; }

    bool opaqueAt(int x, int y) const;
    Rgb at(int x, int y) const;  // transparent pixels read as black

    void put(int x, int y, Rgb c);
    // Mixes c over the pixel by alpha 0..1; a transparent pixel takes c only
    // where it is mostly covered, so sprite edges stay crisp against the key.
    void blend(int x, int y, Rgb c, float alpha);
    // For pictures drawn additively: channels that round to zero stay the
    // colour key, so they add nothing and no near-black square shows.
    void putLight(int x, int y, Rgb c);

    Image take() { return std::move(image_); }

private:
    Image image_;
};

}  // namespace morvane::assetgen
