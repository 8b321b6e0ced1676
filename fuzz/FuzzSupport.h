#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the readers' fuzz targets share: a quiet engine over the built asset tree (so names in
// a fuzzed file can find real pictures), and a scratch folder for readers that take a path.
namespace fuzz {

// Once per process: no log output, the built assets as the asset root, silent audio.
void setUpEngine();
// Writes the bytes to a file of the scratch folder and returns its full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size);
std::string writeScratchFile(const std::string& name, const std::string& content);
// Ends one input: drops what the reader autoreleased.
void endInput();

}  // namespace fuzz
