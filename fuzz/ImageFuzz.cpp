// PNG and JPEG decoding on any bytes: the corpus is seeded with the built pictures. A picture
// that decodes must have the size it claims and be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const kt::Image image = kt::decodeImage(std::span<const uint8_t>(data, size), "fuzz");
    if (!image.empty()) {
        if (image.width() <= 0 || image.height() <= 0 || image.width() > kt::Image::kMaxSide ||
            image.height() > kt::Image::kMaxSide)
            std::abort();
        // Touch the first and last pixel, so a short buffer shows.
        volatile uint32_t corners = image.row(0)[0] ^ image.row(image.height() - 1)[image.width() - 1];
        (void)corners;
    }
    return 0;
}
