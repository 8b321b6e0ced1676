#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace kt {

// Reading and writing pictures. Failures log one line naming the file and give an empty
// image or false; nothing throws.

// PNG or JPEG, told apart by the file's first bytes.
Image loadImageFile(const std::string& path);
// `name` only names the picture in the log line.
Image decodeImage(std::span<const uint8_t> bytes, const std::string& name);

// PNG with alpha.
bool savePng(const Image& image, const std::string& path);
std::vector<uint8_t> encodePng(const Image& image);
// JPEG without alpha: the picture as it looks over black. Quality 1..100.
bool saveJpeg(const Image& image, const std::string& path, int quality = 90);
std::vector<uint8_t> encodeJpeg(const Image& image, int quality = 90);

}  // namespace kt
