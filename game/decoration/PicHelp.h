#pragma once

#include <vector>

namespace kt {
class RenderTexture;
}

// Reads the shape of a rendered picture.
class PicHelp {
public:
    PicHelp() = delete;

    // For every pixel column: the height of the top and of the bottom of its opaque part (alpha
    // above 150), measured up from the bottom edge; 0 and 0 for a column with nothing in it.
    static void caluteImage(kt::RenderTexture* texture, std::vector<int>& tops,
                            std::vector<int>& bottoms);
};
