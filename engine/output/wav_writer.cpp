#include "engine/output/wav_writer.h"

#include "platform/log.h"

#include <cerrno>
#include <cstdio>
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
        Put16(p, 0);
        p += 2;
    }
    std::memcpy(p, "data", 4);
    Put32(p + 4, dataBytes);
    return size;
}

WavWriter::~WavWriter() {
    Abandon();
}

bool WavWriter::Create(const std::string& name, int bitDepth, uint32_t sampleRate) {
    Abandon();
    name_ = name;
    error_.clear();
    limitReached_ = false;
    dataSize_ = 0;
    fmt_ = MakeWavFmt(bitDepth, sampleRate);
    ods("CreateFile %s", name.c_str());
    std::string reason;
    sink_ = factory_(PartName(), reason);
    if (!sink_) {
        error_ = "Could not create audio file " + name + ": " + reason;
        ods("%s", error_.c_str());
        return false;
    }
    uint8_t header[46];
    uint32_t size = WriteWavHeader(fmt_, 0, header);
    return sink_->Write(header, size) || Fail(sink_->Error());
}

bool WavWriter::WriteBlock(const void* data, uint32_t bytes) {
    if (!sink_ || limitReached_) return false;
    // Offset 4 holds data + header − 8 in 32 bits: stop before either field overflows.
    const uint64_t after = uint64_t(dataSize_) + bytes + WavHeaderSize(fmt_) - 8;
    if (after > UINT32_MAX) {
        limitReached_ = true;
        error_ = "Could not write audio file " + name_ +
                 ": the file reached the 4 GB size limit of WAV files; the rest is not written";
        ods("%s", error_.c_str());
        return false;
    }
    if (!sink_->Write(data, bytes)) return Fail(sink_->Error());
    dataSize_ += bytes;
    return true;
}

bool WavWriter::Close() {
    if (!sink_) return false;
    uint8_t header[46];
    uint32_t size = WriteWavHeader(fmt_, dataSize_, header);
    if (!sink_->WriteAt(0, header, size)) return Fail(sink_->Error());
    if (!sink_->Close()) return Fail(sink_->Error());
    sink_.reset();
    if (std::rename(PartName().c_str(), name_.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::remove(PartName().c_str());
        error_ = "Could not write audio file " + name_ + ": " + reason;
        return false;
    }
    return true;
}

void WavWriter::Abandon() {
    if (!sink_) return;
    sink_->Close();
    sink_.reset();
    std::remove(PartName().c_str());
}

bool WavWriter::Fail(const std::string& reason) {
    error_ = "Could not write audio file " + name_ + ": " + reason;
    ods("%s", error_.c_str());
    Abandon();
    return false;
}

} // namespace tv::engine
