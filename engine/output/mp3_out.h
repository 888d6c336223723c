// MP3 output (TMP3Out) over the LAME library (libmp3lame): constant bit rate or one of five
// variable-bit-rate presets, 16-bit stereo blocks in, an ID3v2.3 tag before the audio and,
// with variable bit rate, the VBR header in the first audio frame after the tag.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/encoder_tags.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::engine {

struct LameApi;

// Loads the library once per process (true when it and its entry points are there); the
// reason it cannot in error. UnloadLAME forgets it (encoders still open keep theirs).
bool LoadLAME(std::string* error = nullptr);
void UnloadLAME();

class TMP3Out final : public TEncoderOut {
public:
    explicit TMP3Out(SinkFactory sinks = OpenFileSink);
    ~TMP3Out() override;

    // FileName gets the extension ".mp3"; aBitrate in kbit/s; QPreset 0 constant bit rate,
    // 1..5 variable with the maximum 64, 96, 128, 224 kbit/s or none; StereoBuffer holds the
    // interleaved 16-bit frames DoOutput encodes; Tags (or null) make the ID3v2 tag. False
    // (Error() says why, no file left) when the library, the file or the encoder fails.
    bool Prepare(const std::string& FileName, int aBitrate, int QPreset, uint32_t SamplesPerSec,
                 const int16_t* StereoBuffer, const TXXXTags* Tags);
    // Len bytes of the buffer; nothing for 0.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

    bool DLLLoaded() const { return api_ != nullptr; }
    const std::string& FileName() const { return aFileName; }

    // The original-bit and CRC-protection settings of the stream (original, no CRC).
    bool FOriginal = true, FCRC = false;

private:
    void WriteEncoded(int bytes);
    void Close();

    std::shared_ptr<const LameApi> api_;
    bool FEnableVBR = false;
    std::string TagTitle;
    std::string aFileName;
    void* LameStream = nullptr;
    const int16_t* Buffer = nullptr;
    std::vector<uint8_t> mp3buf;
    size_t tagSize_ = 0; // where the first audio frame starts
    PartFile Fout;
};

} // namespace tv::engine
