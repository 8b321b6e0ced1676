/*
 * Puts a small sprite sheet on disk for tests that load one, saving the picture before the plist
 * that names it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"

// Writes a sprite sheet below `root`: a plist whose frames are 2 x 2 squares of one small
// picture, "Plist.png" beside it.
inline void writeSheet(const std::string& root, const std::string& plist,
                       const std::vector<std::string>& frameNames) {
    // `plist` may hold folders of its own, and the picture goes into the plist's folder rather
    // than into `root`.
    const std::filesystem::path path = std::filesystem::path(root) / plist;
    std::filesystem::create_directories(path.parent_path());
    // A failed ASSERT leaves only this function, so the calling test goes on without a plist.
    ASSERT_TRUE(kt::savePng(kt::Image(64, 4), path.parent_path() / "Plist.png"));
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>frames</key><dict>";
    int x = 0;
    for (const auto& name : frameNames) {
        out << "<key>" << name << "</key><dict><key>frame</key><string>{{" << x
            << ",0},{2,2}}</string></dict>";
        // Leaves a one pixel gap: frames start at 0, 3, 6 and so on, so 21 names fit the 64 pixel
        // width.
        x += 3;
    }
    out << "</dict><key>metadata</key><dict><key>textureFileName</key>"
        << "<string>Plist.png</string></dict></dict></plist>\n";
}
