// An output device that writes what it would play to a file (16-bit stereo frames, little-
// endian, no header), taking every queued block at once.
#pragma once
#include "platform/audio_null.h"

#include <cstdio>
#include <string>

namespace tv {

class FileAudioDevice final : public NullAudioDevice {
public:
    explicit FileAudioDevice(std::string fileName);
    ~FileAudioDevice() override;

    // aoBadDevice when the file cannot be created.
    int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) override;
    void Close() override;
    // False once a write to the file failed.
    bool Good() const { return good_; }

private:
    void Played(const int16_t* frames, uint32_t count) override;

    std::string fileName_;
    std::FILE* file_ = nullptr;
    bool good_ = true;
};

} // namespace tv
