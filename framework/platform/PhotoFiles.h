#pragma once

#include <string>

// Where the game's pictures go on the storage root: gallery photos and share pictures.
namespace PhotoFiles {

// The current time in milliseconds since the epoch, which names every picture.
long nowMilliseconds();

// folder + "/" + stem + extension, or, when that file exists already, the first free name
// of stem + "_1", "_2", ...: a picture never replaces another one. The name is claimed by
// creating the file empty, so two pictures in the same millisecond still get two names.
// Empty when the folder cannot be written.
std::string claimFreeName(const std::string& folder, const std::string& stem,
                          const std::string& extension);

// Creates the folder (and its parents) readable and writable by this user only; true when
// it exists afterwards. An existing folder keeps its permissions.
bool makePrivateDirectory(const std::string& path);

}  // namespace PhotoFiles
