// drawLetteringImages (Images.h): the six fonts and words.bmp. The lettering's
// helpers live in namespace lettering, apart from the art's own.
#include "Lettering.h"
#include "Images.h"

namespace morvane::assetgen {

std::vector<NamedImage> drawLetteringImages() {
    using namespace lettering;
    std::vector<NamedImage> images;
    images.push_back({"font.bmp", drawSmallFont(SmallLook::Normal)});
    images.push_back({"whitefont.bmp", drawSmallFont(SmallLook::Flash)});
    images.push_back({"font_gray.bmp", drawSmallFont(SmallLook::Dim)});
    images.push_back({"font_ex.bmp", drawSmallFont(SmallLook::Gold)});
    images.push_back({"font_big.bmp", drawFontBig()});
    images.push_back({"font16.bmp", drawFont16()});
    images.push_back({"words.bmp", drawWords()});
    return images;
}

}  // namespace morvane::assetgen
