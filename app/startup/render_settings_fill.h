// The render's settings snapshot from the program's settings: the output choice, the options
// dialog's and the song options' values. The program's engine host and the batch render
// worker both fill the snapshot here, so a render in a worker process sounds as in the program.
#pragma once
#include "browser/output_file_choice.h"
#include "engine/render_settings.h"
#include "options/program_options.h"
#include "options/song_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// What the snapshot reads besides the options records.
struct RenderSettingsSources {
    RenderSettingsSources(const AudioOutputChoice& output, const ProgramOptions& options,
                          const SongOptions& songOpts)
        : Output(output), Options(options), SongOpts(songOpts) {}

    const AudioOutputChoice& Output;
    const ProgramOptions& Options;
    const SongOptions& SongOpts;
    int VoiceLimit = -1; // the song's voice limit
    int NumCpuCores = 1; // physical cores counted at start (at least 1)
    std::vector<TComPortData> ComPorts;
    std::string SysexFileName;
    bool RecordMidi = false; // the live engine records its MIDI input
    bool StartLoopFromBeginning = false;
    bool ContAfterLoop = false;
    int RecordTrack = 0;                    // the armed audio track; 0 = none
    RPresetData* MetronomePreset = nullptr; // the metronome's chosen sound, when loaded
    uint32_t FadeOutSamples = 0;            // the song's fade-out length (0 = none)
    uint32_t FadeStartTick = 0;
};

// The values the rest of the program reads from the song options: the program options' song
// fields, the song model's drum channels and the running render's live values.
void PublishSongOptions(const SongOptions& so, ProgramOptions& o, bool metronomeSoundLoaded);

// Fills s and the file writers' tags and ISRC options from the sources.
void FillRenderSettings(engine::RenderSettings& s, const RenderSettingsSources& src);

} // namespace tv
