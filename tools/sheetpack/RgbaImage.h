#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheetpack {

// A picture as straight 8-bit RGBA rows, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}

    uint8_t alphaAt(int x, int y) const {
        return pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
    }
};

// Reads any PNG libpng understands, converted to RGBA. Returns false and fills `error` on failure.
bool readPng(const std::string& path, RgbaImage& image, std::string& error);
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);

}  // namespace sheetpack
