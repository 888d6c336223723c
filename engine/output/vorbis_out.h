// Ogg Vorbis output (TVorbisOut) over libogg, libvorbis and libvorbisenc: quality mode by the
// compression index or bit-rate mode, the comment header, 16-bit stereo blocks in, stream
// serial number 0, and every packet and page written by the end of the stream.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv::engine {

struct OggApi;
struct VorbisStreamState;

bool LoadOggLibs(std::string* error = nullptr);
void UnloadOggLibs();

// How Prepare sets up the encoder: quality mode (quality 0.1 .. 0.9) when the compression
// index is above 0 or no bit rate is given, else managed bit rate (bit/s).
struct VorbisEncoding {
    bool QualityMode = true;
    float Quality = 0.4f;
    long NominalBitrate = 0;
};
VorbisEncoding ChooseVorbisEncoding(int aBitrate, int Compression);

class TVorbisOut final : public TEncoderOut {
public:
    explicit TVorbisOut(SinkFactory sinks = OpenFileSink);
    ~TVorbisOut() override;

    // FileName is used as given; aBitrate in kbit/s or -1; Compression -1..5; the tags (UTF-8,
    // empty = absent) become the comments after "Comment", "Year" and "Title". False (Error()
    // says why, no file left) when the libraries, the file or the encoder set-up fail.
    bool Prepare(const std::string& FileName, int aBitrate, uint32_t SamplesPerSec,
                 const int16_t* StereoBuffer, int Compression, const std::string& TagArtist,
                 const std::string& TagAlbum, const std::string& TagTrack,
                 const std::string& TagCopyright, const std::string& TagGenre);
    // Len bytes of 16-bit stereo frames; 0 ends the stream.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

    bool NoLibs() const { return api_ == nullptr; }
    const VorbisEncoding& Encoding() const { return encoding_; }

    long FDesiredMaximumBitrate = -1, FMinimumBitrate = -1; // bit/s, -1 none

private:
    bool WritePages(bool flush);
    void Clear();

    std::shared_ptr<const OggApi> api_;
    std::unique_ptr<VorbisStreamState> st_;
    const int16_t* Buffer = nullptr;
    VorbisEncoding encoding_;
    bool eos_ = false;
    PartFile Fout;
};

} // namespace tv::engine
