#pragma once

#include <functional>
#include <string>

namespace kt {
class Image;
}

// The game's gateway to the platform services: a plain value that screens keep as a member
// or make for one call. Everything goes through SystemFunctionManager.
class STSystemFunction {
public:
    void cacheMoreGame();
    // False when the page could not be opened (ParentGate::showCannotOpen tells the child).
    bool showMoreGame();
    bool openUrl(const std::string& url);
    int listAssetFiles(const std::string& dir);
    std::string getSDCardPath();
    // Writes the picture as a JPEG named after the current time in milliseconds (never over
    // another photo) into the album's folder under the storage root, tells the callback whether it
    // was written, and then lets the gallery know about it.
    void saveToAlbum(const kt::Image& image, std::function<void(bool)> callback,
                     const std::string& albumName);
    void refreshDCIM(const std::string& filePath);
    // A new, unused share picture path under the storage root's "shareCache/share" folder
    // (made private to the user); empty when it cannot be made.
    std::string newShareFilePath();
    bool sendEmailAndFilePic(const std::string& subject, const std::string& text,
                             const std::string& filePath);
};
