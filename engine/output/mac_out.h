// Monkey's Audio output (TMACOut) through the C interface of a Monkey's Audio library found at
// run time (libMAC.so, which the user supplies; without it APE is not offered): the render's
// 16- or 24-bit samples (its float samples as 24 bits) copied into the library's buffer in
// rounds, and an APE tag on the finished file.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::engine {

struct MacApi;

bool LoadMACLib(std::string* error = nullptr);
void UnloadMACLib();

// The PCM format record the library fills and takes (packed, 18 bytes).
#pragma pack(push, 1)
struct TWaveFormatEx {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)

class TMACOut final : public TEncoderOut {
public:
    TMACOut();
    ~TMACOut() override;

    // FileName used as given; BitsPerSample 16, 24, or 32 for the render's float samples;
    // StereoBuffer the block buffer DoOutput reads; tags UTF-8. False (Error() says why, no
    // file left) when the library is missing or refuses to start.
    bool Prepare(const std::string& FileName, uint32_t SamplesPerSec, int BitsPerSample,
                 const uint8_t* StereoBuffer, const std::string& TagArtist,
                 const std::string& TagAlbum, const std::string& TagTrack);
    // Len bytes of the buffer, copied into the library's buffer as often as it takes.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

    bool libOK() const { return api_ != nullptr; }

    int FCompressionLevel = 2000; // "high"
    int FMaxAudioBytes = -1;      // the total size is left open

private:
    void Feed(const uint8_t* data, uint32_t bytes);
    void Close();

    std::shared_ptr<const MacApi> api_;
    void* FHandle = nullptr;
    int ErrorCode = 0;
    TWaveFormatEx WaveFormatEx{};
    std::string FFileName;
    PartPlace FPart; // the library writes the part file
    std::string TagArtist, TagAlbum, TagTrack;
    int FBitsPerSample = 16;
    const uint8_t* Buffer = nullptr;
    std::vector<uint8_t> converted_; // float samples as 24 bits
};

} // namespace tv::engine
