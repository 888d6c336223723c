// Where a render's blocks go: the speakers (the wave-out ring), the master file or one file
// per channel, or both. The render owns one; it is set up before the first block, fed once
// per full block and finished by the end of the render.
#pragma once
#include "engine/output/channel_files.h"
#include "engine/output/render_files.h"
#include "engine/output/wave_out.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tv::engine {

struct RenderOutputSettings {
    bool waveOutLine = false; // speakers
    bool waveOutFile = false; // file(s)
    bool PlayingFromList = false;
    bool SeparateChannels = false;
    int NumWaveBuffers = 2;
    RenderFileSettings Files; // depth, format, normalisation, rate, block size, ISRC
    // The speakers' device (RtAudio, or the null device on machines without sound).
    std::function<std::unique_ptr<AudioDevice>()> Device;
};

inline constexpr const char* kNoOutputText = "No output destination available! Aborting.";

class TRenderOutput {
public:
    TRenderOutput(OutputHost& host, TWaveOut::Sleeper sleep = {});

    void Configure(const RenderOutputSettings& settings);
    const RenderOutputSettings& Settings() const { return s_; }

    // The render's creation: opens the speakers; false (text shown or logged) on failure.
    bool OpenSpeakers();
    // The render start: the master file under baseName, or with "Separate channels" one file
    // per planned channel (channels with note data marked in hasNoteData). A failed file ends
    // the creation of further files; false with ErrorMsg() = kNoOutputText when the render is
    // left without any output.
    bool CreateFiles(const std::string& baseName, const ChannelFileSetup& channels,
                     std::array<bool, 64>& hasNoteData);

    bool ToChannelFiles() const { return toChannelFiles_; }
    bool Speakers() const { return wave_.IsOpen(); }
    TWaveOut& WaveOut() { return wave_; }
    TRenderFiles& Files() { return files_; }

    // A full block of every channel, after its reverb, equalizer and bus effects.
    void HandleChannelFiles(const float* const* chnlBufL, const float* const* chnlBufR);
    // The master block after gain, fade-out and metronome: to the master file and, when
    // playing to speakers, into the ring (waiting while the next block still plays; stop()
    // ends that wait). False when the render has no output left (every file failed and no
    // speakers); the render then stops.
    bool FinalOutput(const float* left, const float* right, const std::function<bool()>& stop);

    // A lyric event of the song (its text and song time in seconds), kept for the MP3 master
    // file when the render writes one and the song's lyrics are wanted in it.
    void AddLyric(const std::string& text, double songSeconds);

    // The end of the render: speakers closed, files closed or normalised by the master peaks,
    // the encoder libraries let go.
    void Finish(double peakLevelL, double peakLevelR);
    // A render that did not start: device closed, ".part" files removed.
    void Abandon();

    // The text the render reports instead of "Done" (first failure), or kNoOutputText.
    const std::string& ErrorMsg() const;

private:
    OutputHost& host_;
    RenderOutputSettings s_;
    TWaveOut wave_;
    TRenderFiles files_;
    bool toChannelFiles_ = false;
    std::string errorMsg_;
};

} // namespace tv::engine
