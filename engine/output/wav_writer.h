// One WAV output of a render: 16-bit or 24-bit PCM or 32-bit float stereo, written through
// "<name>.part" with both size fields 0, patched at the close and renamed to the name. A
// failed write or close removes the ".part" file and leaves the message in Error().
#pragma once
#include "engine/output/part_file.h"

#include <cstdint>
#include <string>

namespace tv::engine {

// OutputBitDepth values.
enum WavDepth : int { wdPcm16 = 0, wdPcm24 = 1, wdFloat = 2 };

struct WavFmt {
    uint16_t formatTag = 1; // 1 PCM, 3 IEEE float
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 16;
};

WavFmt MakeWavFmt(int bitDepth, uint32_t sampleRate);
// Bytes of the header: 44 for PCM, 46 for float (its format chunk has the extra-size field).
uint32_t WavHeaderSize(const WavFmt& fmt);
// The header with the given data size into out (at least 46 bytes); returns its size.
uint32_t WriteWavHeader(const WavFmt& fmt, uint32_t dataBytes, uint8_t* out);

class WavWriter {
public:
    explicit WavWriter(SinkFactory factory = OpenFileSink) : file_(std::move(factory)) {}

    // Creates "<name>.part" with the header; false with Error() set when it cannot.
    bool Create(const std::string& name, int bitDepth, uint32_t sampleRate);
    // Appends one block; false once the output has stopped (failure or the 4 GiB limit).
    bool WriteBlock(const void* data, uint32_t bytes);
    // Patches the sizes and renames the file to its name. A stopped output is removed.
    bool Close();
    // Removes the ".part" file of an output that is not wanted any more.
    void Abandon();

    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& Name() const { return file_.Name(); }
    std::string PartName() const { return file_.PartName(); }
    const WavFmt& Fmt() const { return fmt_; }
    uint32_t DataSize() const { return dataSize_; }
    // "Could not write audio file <name>: <reason>" after a failure.
    const std::string& Error() const { return error_; }
    // True when the output stopped at the size limit of WAV files (its file stays good).
    bool LimitReached() const { return limitReached_; }

private:
    bool Fail(const std::string& reason);

    PartFile file_;
    std::string error_;
    WavFmt fmt_;
    uint32_t dataSize_ = 0;
    bool limitReached_ = false;
};

} // namespace tv::engine
