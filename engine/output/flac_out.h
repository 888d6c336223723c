// FLAC output (TFLACOut) over libFLAC's stream encoder: the render's samples of 8, 16 or 24
// bits (or its float samples, written as 24 bits) into a file written through our own
// callbacks, with the library's Vorbis-comment block replaced by ours.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::engine {

struct FlacApi;

bool LoadFLACLib(std::string* error = nullptr);
void UnloadFLACLib();

// The Vorbis comments of one file: each non-vendor entry a whole comment ("title=Song"), an
// empty one left out; written in the order of the fields.
struct TVComments {
    std::string Vendor, Title, Artist, Album, Date, Genre, Track, Disc, Reference, TrackGain,
        TrackPeak, AlbumGain, AlbumPeak;
};

// The metadata block (type 4) of the comments: header byte 4, or 0x84 when last, the 24-bit
// big-endian length, then the little-endian vendor and comment lengths with their texts.
std::vector<uint8_t> BuildCommentsBlock(const TVComments& comments, bool last);

// One sample of the source buffer as the encoder takes it: 8 bits unsigned (centred on 128),
// 16 bits signed, 24 bits as three little-endian bytes, float (the render's 32-bit depth,
// full scale 1.0) as 24 bits.
int32_t FlacSample(const uint8_t* p, int bitsPerSample);

class TFLACOut final : public TEncoderOut {
public:
    explicit TFLACOut(SinkFactory sinks = OpenFileSink);
    ~TFLACOut() override;

    // FileName used as given; BitsPerSample 8, 16, 24, or 32 for the render's float samples;
    // StereoBuffer the block buffer DoOutput reads; tags UTF-8 (TagProducer is not written).
    bool Prepare(const std::string& FileName, uint32_t SamplesPerSec, int BitsPerSample,
                 const uint8_t* StereoBuffer, const std::string& TagArtist,
                 const std::string& TagAlbum, const std::string& TagTrack,
                 const std::string& TagCopyright, const std::string& TagGenre,
                 const std::string& TagProducer);
    // Len bytes of interleaved stereo samples; nothing for 0.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

    bool libOK() const { return api_ != nullptr; }
    const TVComments& Comments() const { return comments_; }

    bool FVerify = false, FBestModelSearch = false, FEnableMidSideStereo = true,
         FEnableLooseMidSideStereo = false, FQLPCoeffPrecisionSearch = false;
    uint16_t FMaxLPCOrder = 0, FQLPCoeffPrecision = 0, FMaxResidualPartitionOrder = 0,
             FMinResidualPartitionOrder = 0;
    int FCompressionLevel = -1; // -1: the settings above

    // The stream encoder's callbacks (client data: the writer).
    static int EncWriteCBFunc(const void*, const uint8_t* buffer, size_t bytes, uint32_t, uint32_t,
                              void* client);
    static int EncSeekCBFunc(const void*, uint64_t offset, void* client);
    static int EncTellCBFunc(const void*, uint64_t* offset, void* client);
    static void EncMetadataCBFunc(const void*, const void*, void*) {}

private:
    void Close();

    std::shared_ptr<const FlacApi> api_;
    void* FLAC_encoder = nullptr;
    bool BlockInserted = false;
    int FBitsPerSample = 16;
    const uint8_t* Buffer = nullptr;
    TVComments comments_;
    std::vector<int32_t> samples_;
    PartFile Fout;
};

} // namespace tv::engine
