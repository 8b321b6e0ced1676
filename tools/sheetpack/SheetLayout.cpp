/*
 * Turns a list of pictures into a sheet in three stages. packSheet() trims the pictures and
 * settles the sheet's size and the place of each piece, composeSheet() copies the pixels there,
 * and sheetPlist() writes the same places as text. The stages share the Sheet, whose frames point
 * at the caller's pictures instead of copying them, so those pictures must stay alive and unmoved
 * until the last stage is done.
 */
#include "tools/sheetpack/SheetLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <sstream>

namespace sheetpack {

namespace {

void trim(SheetFrame& frame) {
    const RgbaImage& image = *frame.source;
    // The bounds start inside out, so the first visible pixel sets all four, and maxX stays -1 if
    // there is none. Any alpha above 0 counts as visible; visible columns 3 to 7 give trimX 3 and
    // trimWidth 5.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.alphaAt(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        frame.trimX = frame.trimY = 0;
        frame.trimWidth = frame.trimHeight = 1;
        return;
    }
    frame.trimX = minX;
    frame.trimY = minY;
    frame.trimWidth = maxX - minX + 1;
    frame.trimHeight = maxY - minY + 1;
}

// Places pieces on shelves for one sheet width; returns the height used.
int shelfPack(std::vector<SheetFrame>& frames, const std::vector<size_t>& order, int width,
              int padding) {
    // Starting at the padding keeps a clear margin along the left and top edges. With width 20 and
    // padding 2, pieces 7 wide land at x = 2 and 11; a third would need 20 + 7 + 2 and opens a new
    // shelf. If the first shelf is 10 high, the new one starts at y = 2 + 10 + 2 = 14.
    int x = padding, y = padding, shelfHeight = 0;
    for (size_t index : order) {
        SheetFrame& frame = frames[index];
        if (x + frame.trimWidth + padding > width && x > padding) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        frame.sheetX = x;
        frame.sheetY = y;
        x += frame.trimWidth + padding;
        shelfHeight = std::max(shelfHeight, frame.trimHeight);
    }
    return y + shelfHeight + padding;
}

// Works character by character on the input, so the ampersands it adds are not escaped again.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Default stream formatting drops trailing zeros: 2.0 becomes "2" and -1.5 stays "-1.5".
std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Pairs keys and pictures by index, so there must be a picture for each key.
Sheet packSheet(const std::vector<std::string>& keys, const std::vector<RgbaImage>& pictures,
                int padding) {
    Sheet sheet;
    int widest = 1;
    long long area = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        SheetFrame frame;
        frame.key = keys[i];
        frame.source = &pictures[i];
        trim(frame);
        widest = std::max(widest, frame.trimWidth + 2 * padding);
        // Widened before multiplying so that large pictures do not overflow int. The total bounds
        // the search below: with an area of 10000, the first width above 200 is the last one
        // tried.
        area += (long long)(frame.trimWidth + padding) * (frame.trimHeight + padding);
        sheet.frames.push_back(frame);
    }
    // Indices are sorted instead of the frames, which keeps the frames in the order given. The
    // stable sort leaves pieces of equal height in that order too.
    std::vector<size_t> order(sheet.frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sheet.frames[a].trimHeight > sheet.frames[b].trimHeight;
    });

    // Stands as the answer when the widest piece already exceeds 8192 and the loop never runs.
    int bestWidth = widest;
    long long bestArea = LLONG_MAX;
    // Steps by an eighth of the widest piece, but at least 8: a widest of 100 tries 100, 112, 124
    // and so on.
    for (int width = widest; width <= 8192; width += std::max(8, widest / 8)) {
        int height = shelfPack(sheet.frames, order, width, padding);
        long long candidate = (long long)width * height;
        // Strictly smaller, so the narrowest of several equal areas wins.
        if (candidate < bestArea) {
            bestArea = candidate;
            bestWidth = width;
        }
        // Much wider than a square of the pieces' area only wastes space.
        if ((long long)width * width > 4 * std::max(area, 1LL)) {
            break;
        }
    }
    sheet.width = bestWidth;
    // Packs again because the frames still hold the positions of the last width tried, which need
    // not be the best one.
    sheet.height = shelfPack(sheet.frames, order, bestWidth, padding);
    return sheet;
}

RgbaImage composeSheet(const Sheet& sheet) {
    // The new picture starts fully transparent, so the gaps between pieces need no clearing.
    RgbaImage out(sheet.width, sheet.height);
    for (const SheetFrame& frame : sheet.frames) {
        const RgbaImage& image = *frame.source;
        for (int row = 0; row < frame.trimHeight; ++row) {
            // Four bytes per pixel: a piece trimmed at (3, 2) in a picture 10 wide starts at byte
            // (2 * 10 + 3) * 4 = 92.
            const uint8_t* from = &image.pixels[(size_t(frame.trimY + row) * size_t(image.width) +
                                                 size_t(frame.trimX)) *
                                                4];
            uint8_t* to = &out.pixels[(size_t(frame.sheetY + row) * size_t(out.width) +
                                       size_t(frame.sheetX)) *
                                      4];
            std::memcpy(to, from, size_t(frame.trimWidth) * 4);
        }
    }
    return out;
}

std::string sheetPlist(const Sheet& sheet, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const SheetFrame& frame : sheet.frames) {
        const RgbaImage& image = *frame.source;
        // Offset of the visible part's centre from the picture's centre, y up.
        double offsetX = frame.trimX + frame.trimWidth / 2.0 - image.width / 2.0;
        // In a 10 x 10 picture, a 4 x 4 visible part at (2, 1) gives the offset (-1, 2): one pixel
        // left of the centre and two above it.
        double offsetY = image.height / 2.0 - (frame.trimY + frame.trimHeight / 2.0);
        // `rotated` is fixed at false because shelfPack() never turns a piece.
        out << "    <key>" << escapeXml(frame.key) << "</key>\n    <dict>\n"
            << "      <key>frame</key>\n      <string>{{" << frame.sheetX << ',' << frame.sheetY
            << "},{" << frame.trimWidth << ',' << frame.trimHeight << "}}</string>\n"
            << "      <key>offset</key>\n      <string>{" << formatNumber(offsetX) << ','
            << formatNumber(offsetY) << "}</string>\n"
            << "      <key>rotated</key>\n      <false/>\n"
            << "      <key>sourceColorRect</key>\n      <string>{{" << frame.trimX << ','
            << frame.trimY << "},{" << frame.trimWidth << ',' << frame.trimHeight << "}}</string>\n"
            << "      <key>sourceSize</key>\n      <string>{" << image.width << ',' << image.height
            << "}</string>\n    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key>\n    <integer>2</integer>\n"
        << "    <key>size</key>\n    <string>{" << sheet.width << ',' << sheet.height
        << "}</string>\n"
        << "    <key>textureFileName</key>\n    <string>" << escapeXml(textureFileName)
        << "</string>\n  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace sheetpack
