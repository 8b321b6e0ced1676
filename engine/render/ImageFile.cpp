/*
 * Converts between PNG or JPEG bytes and the premultiplied pixels of Image. Loading reads the
 * whole file, picks a decoder by the first bytes and lets the library write straight into the
 * image's words. PNG holds straight colour, so it is premultiplied after decoding and
 * unpremultiplied before encoding; JPEG is opaque and needs neither. libjpeg reports errors by a
 * jump, so its calls sit in two small functions that turn the jump into a false result and a
 * message. Saving encodes in memory first and touches the file only when that worked.
 */
#include "engine/render/ImageFile.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace kt {

namespace {

// Our pixel words are 0xAARRGGBB; in memory that is B,G,R,A on little-endian machines.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// The libraries name channels in memory order, so the format for the same word depends on the byte
// order of the machine.
constexpr png_uint_32 kPngWordFormat = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
constexpr J_COLOR_SPACE kJpegWordSpace = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// The X variant marks the fourth byte as filler, for encoding, where JPEG has no place for alpha.
constexpr J_COLOR_SPACE kJpegWordSpaceOpaque = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

void premultiplyInPlace(Image& image) {
    uint32_t* p = image.data();
    const std::size_t count = static_cast<std::size_t>(image.width()) * image.height();
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t w = p[i], a = w >> 24;
        if (a == 255) continue;
        // Colour under zero alpha is cleared, because a premultiplied colour may not exceed its
        // alpha; left in place it would add light when composited.
        if (a == 0) {
            p[i] = 0;
            continue;
        }
        // Same rounding as Image::premultiply(), so decoded pixels match those set through
        // setPixel().
        auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
        p[i] = a << 24 | mul(w >> 16 & 0xff) << 16 | mul(w >> 8 & 0xff) << 8 | mul(w & 0xff);
    }
}

Image unpremultiplied(const Image& image) {
    Image straight(image);
    uint32_t* p = straight.data();
    const std::size_t count = static_cast<std::size_t>(image.width()) * image.height();
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t a = p[i] >> 24;
        // At alpha 255 straight and premultiplied colour are the same, and at alpha 0 there is no
        // colour to recover.
        if (a == 255 || a == 0) continue;
        const Color4B c = Image::unpremultiply(p[i]);
        p[i] = a << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    return straight;
}

Image decodePng(std::span<const uint8_t> bytes, const std::string& name) {
    png_image png{};
    // libpng checks the version before anything else, and the rest of the struct must start
    // zeroed.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        log("image: cannot read PNG " + name + ": " + png.message);
        return {};
    }
    // Set between the two read steps: the first fills in the file's own format, and the second
    // converts to whatever stands here.
    png.format = kPngWordFormat;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    // The header alone gives the size, so an oversized picture is turned down before its pixels
    // are decoded.
    if (image.empty()) {
        png_image_free(&png);
        log("image: PNG " + name + " has an unusable size");
        return {};
    }
    // The stride counts components, not bytes; with 8-bit channels the two are equal.
    if (!png_image_finish_read(&png, nullptr, image.data(), image.stride(), nullptr)) {
        log("image: corrupt PNG " + name + ": " + png.message);
        png_image_free(&png);
        return {};
    }
    premultiplyInPlace(image);
    return image;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, and
// onJpegError() casts that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // The text is formatted before the jump, while the library's state that describes the error is
    // still intact.
    info->err->format_message(info, error->message);
    // libjpeg requires that error_exit does not return, so control goes back to the setjmp of the
    // function that made the call.
    std::longjmp(error->jump, 1);
}

// Warnings and trace messages are dropped. libjpeg carries on after a warning, so a slightly
// damaged file can still give a picture.
void onJpegWarning(j_common_ptr, int) {}

// Plain C data only between setjmp and longjmp, so nothing is skipped when a file is bad.
bool decodeJpegInto(std::span<const uint8_t> bytes, Image* out, char* message) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.emit_message = onJpegWarning;
    // Set before the first library call that can fail. setjmp returns 0 now and 1 when
    // onJpegError() jumps here, and the message then goes to the caller's buffer before this frame
    // ends.
    if (setjmp(error.jump)) {
        std::strcpy(message, error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Chosen after the header is read, which sets a default, and before decompression starts,
    // which fixes the output. The library fills alpha with 255, so the words are already valid
    // premultiplied pixels.
    info.out_color_space = kJpegWordSpace;
    jpeg_start_decompress(&info);
    *out = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (out->empty()) {
        std::strcpy(message, "unusable size");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // Each row is decoded directly into the image. output_scanline moves on with every row
        // read, which ends the loop.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out->row(static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Image decodeJpeg(std::span<const uint8_t> bytes, const std::string& name) {
    Image image;
    char message[JMSG_LENGTH_MAX] = {};
    if (!decodeJpegInto(bytes, &image, message)) {
        log("image: corrupt JPEG " + name + ": " + message);
        return {};
    }
    return image;
}

bool encodeJpegInto(const Image& image, int quality, unsigned char** buffer, unsigned long* size,
                    char* message) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.emit_message = onJpegWarning;
    if (setjmp(error.jump)) {
        std::strcpy(message, error.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the buffer and stores its address and length through these pointers;
    // encodeJpeg() copies the bytes out and frees it.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    // The alpha byte is ignored: premultiplied colour is the picture over black.
    info.in_color_space = kJpegWordSpaceOpaque;
    // The defaults are derived from the input colour space, so that must be set first; the quality
    // comes after, since the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(image.row(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool writeFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() writes out what is still buffered, so a full disk may show only here. Its result
    // counts as much as that of fwrite().
    const bool closed = std::fclose(file) == 0;
    // A half-written picture is removed rather than left to be loaded later.
    if (!(written && closed)) std::remove(path.c_str());
    return written && closed;
}

}  // namespace

Image decodeImage(std::span<const uint8_t> bytes, const std::string& name) {
    static constexpr uint8_t kPngMagic[] = {0x89, 'P', 'N', 'G'};
    // The length is checked first, so short or empty input falls through to the last log line.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPngMagic, 4) == 0)
        return decodePng(bytes, name);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg(bytes, name);
    log("image: " + name + " is neither PNG nor JPEG");
    return {};
}

Image loadImageFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log("image: cannot open " + path);
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    return decodeImage(bytes, path);
}

std::vector<uint8_t> encodePng(const Image& image) {
    if (image.empty()) return {};
    // PNG stores straight colour, so the encoder works on a converted copy and the caller's
    // picture stays as it is.
    const Image straight = unpremultiplied(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = kPngWordFormat;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second call writes, taking size
    // as the room available and setting it to the bytes written.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), straight.stride(),
                                   nullptr))
        return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, straight.data(), straight.stride(),
                                   nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
    if (image.empty()) return {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<uint8_t> bytes;
    // The clamp keeps quality in the range libjpeg works with: 0 becomes 1 and 150 becomes 100.
    if (encodeJpegInto(image, std::clamp(quality, 1, 100), &buffer, &size, message))
        bytes.assign(buffer, buffer + size);
    else
        log(std::string("image: cannot encode JPEG: ") + message);
    // jpeg_mem_dest() allocates with malloc, so free() is the matching release.
    std::free(buffer);
    return bytes;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        log("image: not saving an empty picture to " + path);
        return false;
    }
    const std::vector<uint8_t> bytes = encodePng(image);
    if (bytes.empty() || !writeFile(bytes, path)) {
        log("image: cannot write " + path);
        return false;
    }
    return true;
}

bool saveJpeg(const Image& image, const std::string& path, int quality) {
    if (image.empty()) {
        log("image: not saving an empty picture to " + path);
        return false;
    }
    std::vector<uint8_t> bytes = encodeJpeg(image, quality);
    if (bytes.empty() || !writeFile(bytes, path)) {
        log("image: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace kt
