/*
 * Takes captured audio from the input's buffers to a file under a temporary name. Open writes a
 * provisional header and opens the input, StoreFullBuffers drains full buffers while recording
 * runs, and Finish drains the rest, completes the header and renames the file. The mutex keeps
 * storing and finishing apart, and nextToStore_ carries the buffer order from one to the other. A
 * write error is remembered in writeFailed_, which stops further appends and keeps the file from
 * being renamed.
 */
#include "engine/render/recording.h"

#include "platform/file_util.h"
#include "platform/log.h"

#include <algorithm>
#include <limits>

namespace tv::engine {

namespace {

// Lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

bool WriteAt(std::FILE* f, long offset, uint32_t value) {
    uint8_t b[4];
    Put32(b, value);
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(b, 1, 4, f) == 4;
}

} // namespace

int LeftChannelPeak(const uint8_t* bytes, size_t count) {
    int peak = 0;
    // Steps by whole 4-byte frames and reads the first two bytes of each; an incomplete frame at
    // the end is ignored. The value is negated as an int, so -32768 gives 32768 without overflow.
    for (size_t i = 0; i + 4 <= count; i += 4) {
        const int v = int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8));
        peak = std::max(peak, v < 0 ? -v : v);
    }
    return peak;
}

TrackRecorder::~TrackRecorder() {
    Abandon();
}

std::string TrackRecorder::Open(const std::string& fileName, const WavFmt& fmt,
                                std::unique_ptr<AudioInDevice> device,
                                std::function<void()> bufferFull) {
    std::lock_guard lock(mutex_);
    Abandon();
    const std::string error = "Could not open audio input";
    if (fmt.formatTag != 1) return error; // the header has room for PCM only
    name_ = fileName;
    partName_ = fileName + ".part";
    file_ = std::fopen(partName_.c_str(), "w+b");
    if (!file_) {
        ods("Recording: cannot create %s", partName_.c_str());
        return error;
    }
    // The PCM header with both sizes 0 until the end patches them.
    uint8_t h[kRecordingHeaderBytes];
    WriteWavHeader(fmt, 0, h);
    Put32(h + 4, 0);
    total_ = 0;
    nextToStore_ = 0;
    writeFailed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    // Clearing the low two bits keeps the byte count a multiple of 4: 22050 becomes 22048, while
    // 44100 stays.
    const size_t bufferBytes = fmt.samplesPerSec & ~uint32_t(3);
    in_ = std::make_unique<AudioIn>(std::move(device));
    AudioInFormat format{fmt.samplesPerSec, fmt.channels, fmt.bitsPerSample};
    const int rc =
        writeFailed_ ? 1 : in_->Open(format, 2, bufferBytes, [full = std::move(bufferFull)](int) {
            if (full) full();
        });
    if (rc != 0) {
        ods("%s (%d)", error.c_str(), rc);
        Abandon();
        return error;
    }
    return {};
}

void TrackRecorder::Start() {
    if (in_ && in_->Start() != 0) ods("Recording: the audio input does not start");
}

void TrackRecorder::StoreFullBuffers(const std::function<void(const uint8_t*, size_t)>& stored) {
    std::lock_guard lock(mutex_);
    if (!in_) return;
    // The input fills its buffers in turn, so they are stored in that order.
    while (in_->IsFull(nextToStore_)) {
        const uint8_t* bytes = in_->Data(nextToStore_);
        const size_t count = in_->BytesRecorded(nextToStore_);
        Append(bytes, count);
        if (stored) stored(bytes, count);
        // Requeued only after the bytes are appended and shown to the callback, because the input
        // may then overwrite them.
        in_->Requeue(nextToStore_);
        nextToStore_ = (nextToStore_ + 1) % in_->NumBuffers();
    }
}

uint32_t TrackRecorder::Finish() {
    std::lock_guard lock(mutex_);
    if (!in_) return 0;
    in_->Stop();
    for (int k = 0; k < in_->NumBuffers(); ++k) {
        // Starts at the oldest unstored buffer: with two buffers and nextToStore_ at 1, the order
        // is 1, 0.
        const int b = (nextToStore_ + k) % in_->NumBuffers();
        Append(in_->Data(b), in_->BytesRecorded(b));
    }
    in_->Close();
    // With in_ gone, a late StoreFullBuffers or a second Finish returns at once.
    in_.reset();
    bool ok = !writeFailed_ && WriteAt(file_, 4, total_ + 36) && WriteAt(file_, 40, total_);
    // fclose stands first so that the file is closed even when patching a size failed.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok || !RenameFile(partName_, name_)) {
        ods("Recording: cannot write %s", name_.c_str());
        std::remove(partName_.c_str());
    }
    return total_;
}

void TrackRecorder::Append(const uint8_t* bytes, size_t count) {
    // The RIFF size field must hold the data size + 36.
    const uint32_t room = std::numeric_limits<uint32_t>::max() - 36 - total_;
    if (count > room) count = room;
    if (count == 0 || writeFailed_) return;
    // Flushed at once: what was recorded is on disk while the render still plays.
    if (std::fseek(file_, 0, SEEK_END) != 0 || std::fwrite(bytes, 1, count, file_) != count ||
        std::fflush(file_) != 0) {
        writeFailed_ = true;
        return;
    }
    total_ += uint32_t(count);
}

// Takes no lock, since Open calls it while holding mutex_, which is not recursive. After Finish
// both in_ and file_ are null, so the finished file is left alone.
void TrackRecorder::Abandon() {
    if (in_) in_->Close();
    in_.reset();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(partName_.c_str());
    }
}

} // namespace tv::engine
