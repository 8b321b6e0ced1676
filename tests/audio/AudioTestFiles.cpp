/*
 * Sets up and removes the scratch sounds that the audio tests use. The constructor writes a small
 * WAV and a text file posing as an mp3, then adds the folder to the search paths and starts
 * catching log lines. The destructor undoes this, so one instance should live at a time.
 */
#include "AudioTestFiles.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstdint>
#include <fstream>
#include <unistd.h>

namespace {

// WAV numbers are little-endian: 16000 is 0x3e80 and is written as 80 3e.
void put16(std::ofstream& out, uint16_t value) {
    out.put(static_cast<char>(value & 0xff)).put(static_cast<char>(value >> 8));
}

void put32(std::ofstream& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xffff));
    put16(out, static_cast<uint16_t>(value >> 16));
}

// 0.1 s of a quiet square wave, 8 kHz mono 16-bit PCM.
void writeWav(const std::filesystem::path& path) {
    const uint32_t samples = 800;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 36 of header plus 1600 of samples.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 8000);
    put32(out, 16000);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    // The sign flips after 20 samples, between -1024 (0xfc00) and 1024, giving 200 Hz.
    for (uint32_t i = 0; i < samples; ++i) put16(out, (i / 20) % 2 ? 0x0400 : 0xfc00);
}

}  // namespace

AudioTestFiles::AudioTestFiles() {
    folder =
        std::filesystem::temp_directory_path() / ("kt_audio_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    sound = (folder / "beep.wav").string();
    garbage = (folder / "broken.mp3").string();
    missing = (folder / "nowhere.mp3").string();
    writeWav(sound);
    std::ofstream(garbage) << "this is not a sound file\n";
    savedSearchPaths = kt::FileUtils::getInstance()->getSearchPaths();
    kt::FileUtils::getInstance()->addSearchPath(folder.string());
    kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
}

AudioTestFiles::~AudioTestFiles() {
    // The sink holds this object's address, so it goes first.
    kt::setLogSink(nullptr);
    kt::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

int AudioTestFiles::logLinesMentioning(std::string_view text) const {
    int count = 0;
    for (const auto& line : logLines) count += line.find(text) != std::string::npos;
    return count;
}
