/*
 * Moves whole pictures between PNG files and RgbaImage through libpng's simplified interface. Both
 * directions report failure by returning false with the path and the reason in `error`, and a
 * failed read leaves the caller's image as it was.
 */
#include "tools/sheetpack/RgbaImage.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace sheetpack {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool readPng(const std::string& path, RgbaImage& image, std::string& error) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str())) {
        error = path + ": " + reader.message;
        return false;
    }
    // Set between the begin and finish calls: begin fills in the file's own format, and this makes
    // finish convert to the four bytes per pixel that RgbaImage allocates.
    reader.format = PNG_FORMAT_RGBA;
    RgbaImage result(int(reader.width), int(reader.height));
    if (!png_image_finish_read(&reader, nullptr, result.pixels.data(), 0, nullptr)) {
        error = path + ": " + reader.message;
        png_image_free(&reader);
        return false;
    }
    image = std::move(result);
    return true;
}

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    png_image writer{};
    writer.version = PNG_IMAGE_VERSION;
    writer.width = png_uint_32(image.width);
    writer.height = png_uint_32(image.height);
    writer.format = PNG_FORMAT_RGBA;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot open for writing";
        return false;
    }
    // A row stride of 0 means tightly packed rows, which is how RgbaImage stores them.
    if (!png_image_write_to_stdio(&writer, file.get(), 0, image.pixels.data(), 0, nullptr)) {
        error = path + ": " + writer.message;
        return false;
    }
    return true;
}

}  // namespace sheetpack
