// The encoder proxies of the 64-bit program: each record drives one encoder in the bridge
// for one output file, with the three operations of an encoder of this process (Create with
// the settings, DoOutput per block, Done). Settings, tags and blocks cross through the
// record's 32 KB section; each step is one synchronous message. A record whose bridge, codec
// library or section is missing stays off: it writes nothing, and Error() says why.
#pragma once
#include "bridge/services/encoder_link.h"
#include "engine/output/encoder_out.h"
#include "engine/output/encoder_tags.h"
#include "platform/shared_section.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv {

class TEncoderRecord : public engine::TEncoderOut {
public:
    ~TEncoderRecord() override;
    // Copies Len units of the buffer into the section, split into whole frames that fit,
    // and has the bridge encode them: bytes, or stereo frames for MP4.
    void DoOutput(std::uint32_t Len) override;
    // Step 4: the bridge finishes the file and frees its encoder; the section goes.
    bool Done() override;

    // The bridge's handle of the encoder; 0 = the proxy is off.
    std::uint32_t Handle() const { return out_; }

protected:
    // message: the codec's message; prefix: its section prefix.
    TEncoderRecord(EncoderLink& link, std::uint32_t message, const char* prefix);

    // Steps 0 and 1: the settings (laid out for the codec, settingsSize bytes) go to the
    // section; frameBytes: one stereo frame of Buffer. False when the proxy stays off.
    bool Start(const std::string& FileName, const void* settings, std::size_t settingsSize,
               const std::uint8_t* Buffer, std::uint32_t frameBytes);
    bool Step(std::uint16_t step, std::uint16_t count = 0);
    std::uint8_t* Data() const { return static_cast<std::uint8_t*>(section_->View()); }
    // Off with the reason (the render's end reports it).
    void Off(const std::string& reason);

private:
    void Release();

    EncoderLink& link_;
    std::uint32_t message_;
    const char* prefix_;
    std::uint32_t out_ = 0;                  // the encoder's handle in the bridge
    std::unique_ptr<SharedSection> section_; // this process's view of the section
    const std::uint8_t* buffer_ = nullptr;   // the render's block buffer
    std::uint32_t frameBytes_ = 4;
    std::string fileName_;
    bool done_ = false;
};

class TMP3Record final : public TEncoderRecord {
public:
    explicit TMP3Record(EncoderLink& link);
    // VBR: the quality preset; Buffer: 16-bit stereo frames. The tags follow in step 2.
    bool Create(const std::string& FileName, int Bitrate, int VBR, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, const engine::TXXXTags& Tags);
};

class TOGGRecord final : public TEncoderRecord {
public:
    explicit TOGGRecord(EncoderLink& link);
    bool Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags);
};

class TWMARecord final : public TEncoderRecord {
public:
    explicit TWMARecord(EncoderLink& link);
    bool Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags, bool AddIsrc);
};

// FLAC and APE: Bitrate carries the sample rate and samplesPerSec the bits per sample (16,
// 24 or 32 for float), as the encoders of this process take them.
class TFLACRecord final : public TEncoderRecord {
public:
    explicit TFLACRecord(EncoderLink& link);
    bool Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, const engine::TXXXTags& Tags);
};

class TMACRecord final : public TEncoderRecord {
public:
    explicit TMACRecord(EncoderLink& link);
    bool Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, const engine::TXXXTags& Tags);
};

// DoOutput takes stereo frames.
class TMP4Record final : public TEncoderRecord {
public:
    explicit TMP4Record(EncoderLink& link);
    bool Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags);
};

} // namespace tv
