// Recording an armed audio track from the audio input while a render plays: the WAV file is
// written through "<name>.part" (header with sizes 0), each full input buffer is stored when
// the program answers the render's notice, and the end appends what the buffers still hold,
// patches both sizes and renames the file to its name.
#pragma once
#include "engine/output/wav_writer.h"
#include "platform/audio_in.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tv::engine {

// Bytes of the header this writer puts in front of the samples.
constexpr uint32_t kRecordingHeaderBytes = 44;

// The largest absolute left sample of 16-bit stereo frames (the recording level shown).
int LeftChannelPeak(const uint8_t* bytes, size_t count);

class TrackRecorder {
public:
    TrackRecorder() = default;
    ~TrackRecorder();
    TrackRecorder(const TrackRecorder&) = delete;
    TrackRecorder& operator=(const TrackRecorder&) = delete;

    // Creates the file and opens the input in PCM format fmt with two buffers of one second's
    // bytes (the sample rate rounded down to a multiple of 4); bufferFull runs on the input's
    // thread for each full buffer (the render tells the program). Empty on success, else the
    // error text ("Could not open audio input"); the file is then removed again.
    std::string Open(const std::string& fileName, const WavFmt& fmt,
                     std::unique_ptr<AudioInDevice> device, std::function<void()> bufferFull);
    bool IsOpen() const { return in_ != nullptr; }
    // Starts capturing (at the render's start position).
    void Start();
    // The program's answer to a full buffer: appends every full buffer, in recording
    // order, and hands it back to the input; stored sees each buffer's bytes before that.
    void StoreFullBuffers(const std::function<void(const uint8_t*, size_t)>& stored = {});
    // End of the render: stops the input, appends the bytes both buffers still hold, patches
    // offset 4 (bytes + 36) and offset 40 (bytes) and puts the file in place. The bytes
    // recorded.
    uint32_t Finish();
    uint32_t TotBytesRecorded() const { return total_; }

private:
    void Append(const uint8_t* bytes, size_t count);
    void Abandon();

    // The window thread stores buffers while the render's end may finish the file.
    std::mutex mutex_;
    std::unique_ptr<AudioIn> in_;
    std::FILE* file_ = nullptr;
    std::string name_, partName_;
    uint32_t total_ = 0;
    int nextToStore_ = 0;
    bool writeFailed_ = false;
};

} // namespace tv::engine
