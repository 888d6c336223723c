/*
 * Turns the instant null device into a raw sample writer: the base class pulls each block as it is
 * queued and hands it to Played, which appends it to the file. A failed write clears good_ but
 * does not stop the pulling.
 */
#include "platform/audio_file.h"

#include "platform/log.h"

namespace tv {

FileAudioDevice::FileAudioDevice(std::string fileName)
    : NullAudioDevice(Mode::Instant), fileName_(std::move(fileName)) {}

FileAudioDevice::~FileAudioDevice() {
    FileAudioDevice::Close();
}

int FileAudioDevice::Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) {
    file_ = std::fopen(fileName_.c_str(), "wb");
    if (!file_) {
        ods("Audio file device: cannot create %s", fileName_.c_str());
        return aoBadDevice;
    }
    good_ = true;
    return NullAudioDevice::Open(sampleRate, blockFrames, pull);
}

void FileAudioDevice::Close() {
    // The base stops pulling first, so Played cannot meet a closed file. fclose flushes buffered
    // samples, so a write error may show up only here.
    NullAudioDevice::Close();
    if (file_ && std::fclose(file_) != 0) good_ = false;
    file_ = nullptr;
}

void FileAudioDevice::Played(const int16_t* frames, uint32_t count) {
    if (!file_ || !good_) return;
    // The file holds little-endian samples; this machine's order is the same.
    if (std::fwrite(frames, 4, count, file_) != count) {
        good_ = false;
        ods("Audio file device: write to %s failed", fileName_.c_str());
    }
}

} // namespace tv
