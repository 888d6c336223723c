// The output files of a render: the master file or one file per channel or VST bus, each a
// WAV file of the render's depth or an encoded file, written one full block at a time. With
// normalisation the render writes "<name>.raw" (float in the 16-bit scale) and the close
// turns it into the final file scaled to 0.95 of the master peaks. An MP3 master file gets
// the song's lyrics as a synchronised-lyrics frame when the render collected them.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/encoder_outputs.h"
#include "engine/output/encoder_tags.h"
#include "engine/output/output_sink.h"
#include "engine/output/sylt_frame.h"
#include "engine/output/wav_writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv::engine {

class OutputHost;

// OutputFormat values.
enum OutputFormatKind : int { ofWav, ofMp3, ofOgg, ofFlac, ofApe, ofWma, ofM4a };

struct RenderFileSettings {
    int OutputFormat = ofWav;
    int OutputBitDepth = wdPcm16;
    bool NormalizeAudio = false;
    bool PlayingFromList = false; // errors go to the log instead of a box
    uint32_t SamplesPerSec = 44100;
    uint32_t BufferSize = 2048;
    // Encoders: bit rate (kbit/s), the VBR preset, compression or quality index, the tags.
    int BitRate = 128;
    int VBRPreset = 0;
    TXXXTags Tags;
    // The song has lyrics and they are wanted in an MP3 master file.
    bool SaveLyricsInMP3 = false;
    // ISRC: base text and the settings file that keeps the running number.
    bool UseIsrc = false;
    std::string IsrcBase;
    std::string SettingsFile;
    SinkFactory Sinks = OpenFileSink;
    EncoderOpener Encoders; // empty: this process's encoders
    // Whether the user has stopped the render: an encoder that lags behind is then dropped
    // with its file rather than waited for. Empty: never.
    std::function<bool()> Stopped;
};

// One output of a render (entry 0 is the master file when not writing per channel).
struct TChnlFile {
    std::string WaveFileName; // as opened (".raw" with normalisation)
    bool Writing = false;     // a file is wanted for the channel
    bool WaveFileOutOK = false;
    std::string TagISRC;
    std::unique_ptr<TEncoderOut> Out; // the WAV writer or the encoder, while it exists
    std::vector<uint8_t> Buffer;      // one block of the depth
};

class TRenderFiles {
public:
    // Takes the settings as the render start adjusts them: encoded formats that take 16-bit
    // data get depth 16, and normalisation renders a raw float file first.
    void Start(const RenderFileSettings& settings);

    // Opens the output of a channel under name ("Chnl n.wav" when empty, ".raw" appended when
    // normalising). A failure is logged and, unless playing from a list, shown; false.
    bool CreateFile(int channel, const std::string& name, OutputHost& host);

    // Converts one block of a channel's (or the master's) samples and writes it. Samples are
    // in the 16-bit scale; the master's carry the output gain already.
    void WriteChannelBlock(int channel, const float* left, const float* right);
    bool IsOpen(int channel) const { return files_[size_t(channel)].WaveFileOutOK; }
    bool AnyOpen() const;
    TChnlFile& File(int channel) { return files_[size_t(channel)]; }

    // Whether the render collects lyrics: an MP3 master file, not normalised, lyrics wanted.
    bool CollectsLyrics() const;
    // One lyric event's text at a song time (seconds); kept for the MP3 master file.
    void AddLyric(const std::string& text, double songSeconds);
    const std::vector<TLyrics>& Lyrics() const { return lyrics_; }

    // The end of a render: every open output is closed, or with normalisation its final file
    // is written from the raw file by the master peaks.
    void Close(double peakLevelL, double peakLevelR, OutputHost& host);
    // Removes the ".part" files of a render that did not start.
    void Abandon();

    // Effective settings after Start.
    int OutputFormat() const { return format_; }
    int OutputBitDepth() const { return depth_; }
    bool Normalizing() const { return s_.NormalizeAudio; }
    // "Could not write audio file <name>: <reason>" of the first output that failed.
    const std::string& ErrorMsg() const { return errorMsg_; }

private:
    void Failed(TChnlFile& file);
    void CloseOutput(size_t channel, double peakLevelL, double peakLevelR, OutputHost& host);
    // The opening of an output of the file record f (the normalisation pass supplies its own
    // block buffer).
    OutputFileJob Job(int format, int depth, const std::string& name, TChnlFile& f) const;
    // The render's output of f: a WAV file in line, an encoded one on its own thread.
    std::unique_ptr<TEncoderOut> Open(TChnlFile& f, std::string& error) const;

    RenderFileSettings s_;
    int format_ = ofWav, depth_ = wdPcm16;
    int finalFormat_ = ofWav, finalDepth_ = wdPcm16;
    std::array<TChnlFile, 64> files_;
    std::vector<TLyrics> lyrics_;
    std::string errorMsg_;
};

} // namespace tv::engine
