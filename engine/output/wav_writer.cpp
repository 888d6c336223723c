/*
 * Builds RIFF/WAVE headers and streams audio blocks behind them. Create writes a header with data
 * size 0 to hold its place, WriteBlock appends and counts bytes, and Close writes the header again
 * with the final count. Both headers come from the same fmt_, so they have the same length and the
 * second leaves the audio untouched. A failed write gives up the file, while the size limit just
 * stops further blocks and leaves it open for Close.
 */
#include "engine/output/wav_writer.h"

#include "platform/log.h"

#include <cstring>

namespace tv::engine {

namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

} // namespace

WavFmt MakeWavFmt(int bitDepth, uint32_t sampleRate) {
    WavFmt f;
    f.formatTag = bitDepth == wdFloat ? 3 : 1;
    f.bitsPerSample = bitDepth == wdFloat ? 32 : bitDepth == wdPcm24 ? 24 : 16;
    f.samplesPerSec = sampleRate;
    // Bytes of one stereo frame: two channels of bits / 8, so 24 bits give 6.
    f.blockAlign = uint16_t(f.bitsPerSample / 4);
    f.avgBytesPerSec = sampleRate * f.bitsPerSample / 4;
    return f;
}

uint32_t WavHeaderSize(const WavFmt& fmt) {
    return fmt.formatTag == 3 ? 46 : 44;
}

uint32_t WriteWavHeader(const WavFmt& fmt, uint32_t dataBytes, uint8_t* out) {
    const bool isFloat = fmt.formatTag == 3;
    const uint32_t size = WavHeaderSize(fmt);
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own field and the tag before it, so PCM stores dataBytes + 36.
    Put32(out + 4, dataBytes + size - 8);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    Put32(out + 16, isFloat ? 18 : 16);
    Put16(out + 20, fmt.formatTag);
    Put16(out + 22, fmt.channels);
    Put32(out + 24, fmt.samplesPerSec);
    Put32(out + 28, fmt.avgBytesPerSec);
    Put16(out + 32, fmt.blockAlign);
    Put16(out + 34, fmt.bitsPerSample);
    uint8_t* p = out + 36;
    if (isFloat) {
        // The extra-size field is 0, and it moves the data chunk from offset 36 to 38.
        Put16(p, 0);
        p += 2;
    }
    std::memcpy(p, "data", 4);
    Put32(p + 4, dataBytes);
    return size;
}

bool WavWriter::Create(const std::string& name, int bitDepth, uint32_t sampleRate) {
    error_.clear();
    limitReached_ = false;
    dataSize_ = 0;
    fmt_ = MakeWavFmt(bitDepth, sampleRate);
    ods("CreateFile %s", name.c_str());
    if (!file_.Create(name)) {
        error_ = "Could not create audio file " + name + ": " + file_.Error();
        ods("%s", error_.c_str());
        return false;
    }
    uint8_t header[46];
    uint32_t size = WriteWavHeader(fmt_, 0, header);
    return file_.Write(header, size) || Fail(file_.Error());
}

bool WavWriter::WriteBlock(const void* data, uint32_t bytes) {
    if (!file_.IsOpen() || limitReached_) return false;
    // Offset 4 holds data + header − 8 in 32 bits: stop before either field overflows.
    const uint64_t after = uint64_t(dataSize_) + bytes + WavHeaderSize(fmt_) - 8;
    // The 64-bit sum cannot wrap. A block that would pass the limit is refused whole, so PCM data
    // ends at 4294967259 bytes at most.
    if (after > UINT32_MAX) {
        limitReached_ = true;
        error_ = "Could not write audio file " + Name() +
                 ": the file reached the 4 GB size limit of WAV files; the rest is not written";
        ods("%s", error_.c_str());
        return false;
    }
    if (!file_.Write(data, bytes)) return Fail(file_.Error());
    dataSize_ += bytes;
    return true;
}

bool WavWriter::Close() {
    if (!file_.IsOpen()) return false;
    uint8_t header[46];
    uint32_t size = WriteWavHeader(fmt_, dataSize_, header);
    file_.Seek(0);
    if (!file_.Write(header, size)) return Fail(file_.Error());
    if (!file_.Commit()) {
        error_ = "Could not write audio file " + Name() + ": " + file_.Error();
        ods("%s", error_.c_str());
        return false;
    }
    return true;
}

void WavWriter::Abandon() {
    file_.Abandon();
}

bool WavWriter::Fail(const std::string& reason) {
    // The text is built before Abandon, while the file's name and reason are still at hand.
    error_ = "Could not write audio file " + Name() + ": " + reason;
    ods("%s", error_.c_str());
    Abandon();
    return false;
}

} // namespace tv::engine
