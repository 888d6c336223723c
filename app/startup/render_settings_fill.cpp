/*
 * Carries the song, program and output options into the values the render engine works with.
 * PublishSongOptions copies song values into the program options and the live values.
 * FillRenderSettings takes pitch, sample rate, volume, cut and overlap from the program options,
 * not from SongOpts, so publishing has to come first for a changed song value to reach the
 * snapshot. Both also touch engine-wide state: the live values and the output options.
 */
#include "app/startup/render_settings_fill.h"

#include "core/core_options.h"
#include "engine/output/render_output_host.h"

#include <algorithm>
#include <climits>

namespace tv {

namespace {

// The song options' metronome, fade-out and end-mark switch.
void FillSongOptions(engine::RenderSettings& s, const RenderSettingsSources& src) {
    const SongOptions& so = src.SongOpts;
    const MetronomeOptions& m = so.Metronome;
    s.Metronome = m.On;
    s.MetronomeVolIndex = m.VolIndex;
    s.MetronomePan = m.Pan;
    s.MetronomeToFile = m.ToFile;
    s.MetronomeInEmptyBars = m.InEmptyBars;
    s.MetronomeFirstOnly = m.FirstOnly;
    s.MetronomePreset = src.MetronomePreset;
    // The chosen sound is used only with a preset at hand; a null preset switches it off even if
    // the option is on.
    s.UseSelectedMetroSound = m.UseSound && s.MetronomePreset;
    s.MetronomeNote = m.Note;
    // A length of 0 samples turns the fade-out off whatever the song option says.
    s.FadeOut = so.FadeOut && src.FadeOutSamples > 0;
    // Capping before the conversion keeps large unsigned values from turning negative: 3000000000
    // becomes 2147483647.
    s.FadeLengthSamples = int(std::min<uint32_t>(src.FadeOutSamples, INT32_MAX));
    s.FadeStartTick = int(std::min<uint32_t>(src.FadeStartTick, INT32_MAX));
    s.StopAtEnd = so.StopAtEnd;
}

} // namespace

void PublishSongOptions(const SongOptions& so, ProgramOptions& o, bool metronomeSoundLoaded) {
    o.StdAPitch = float(so.StdAPitch);
    o.SamplesPerSec = so.SamplesPerSec;
    // Cutting short takes effect only with an overlap value above 0, so the published flag can be
    // false while the song's own option is on.
    o.CutShort = so.OverlappingNotes > 0 && so.CutShort;
    o.CutShortMs = so.CutShortMs;
    o.OutputVolume = so.OutputVolume;
    o.OverlappingNotes = so.OverlappingNotes;
    // Only the low 32 bits are replaced and the upper ones kept: 0x100000200 with AuxPercChannels
    // 0x400 becomes 0x100000400. The mask is written to the global Options(), not to o.
    Options().DrumChannels = (Options().DrumChannels & ~uint64_t{0xFFFFFFFF}) | so.AuxPercChannels;
    engine::RenderLiveValues& live = engine::LiveValues();
    live.MasterVolume = float(VolumeFactor(so.OutputVolume));
    // An index of 10 gives factor 1.0, an index of 5 gives 0.5.
    live.MetroVol = float(so.Metronome.VolIndex) / 10;
    live.MetronomeOn = so.Metronome.On;
    live.UseMetroSound = so.Metronome.UseSound && metronomeSoundLoaded;
}

void FillRenderSettings(engine::RenderSettings& s, const RenderSettingsSources& src) {
    const AudioOutputChoice& out = src.Output;
    s.OutputFormat = out.OutputFormat;
    s.OutputBitDepth = out.OutputBitDepth;
    s.BitRate = out.BitRate;
    s.VBRPreset = out.VBRPreset;
    s.OutputFileName = out.AudioFileName;
    s.NormalizeAudio = out.NormalizeMaxPeak;
    s.NoVoiceLimit = out.NoVoiceLimit;
    s.SeparateChannels = out.SeparateChannels;
    s.LongFileNames = out.LongFileNames;
    s.SaveLyricsInMP3 = out.SaveSylt;
    // Tags and ISRC settings are not part of s but of one engine-wide record, so each fill
    // replaces those of the fill before.
    engine::RenderOutputOptions& files = engine::OutputOptions();
    files.Tags = out.FileTags;
    files.UseIsrc = out.AddISRC;
    files.IsrcBase = out.IsrcBase;
    s.VoiceLimit = src.VoiceLimit;
    const ProgramOptions& o = src.Options;
    // From here on the song-dependent values are those last published into the program options.
    s.StdAPitch = o.StdAPitch;
    s.SamplesPerSec = o.SamplesPerSec;
    s.CutShort = o.CutShort;
    s.CutShortMs = o.CutShortMs;
    s.OutputVolume = o.OutputVolume;
    s.PlaybackBuffer = o.PlayBufferSize;
    s.UseMultiCores = o.UseMultiCores;
    s.NumCpuThreads = o.NumCpuThreads;
    s.UseMultiCoresVSTI = o.UseMultiCoresVSTI;
    s.Latency = o.Latency;
    s.ChannelNumbers = o.ChannelNumbers;
    s.DefBankCC = o.DefBankCC;
    s.LiveBlockFrames = o.SmallBufferSamples();
    s.LiveNumBuffers = o.SmallBufferNumber;
    s.MidiInputPort0 = o.MidiInputPort0;
    s.MidiInputPort1 = o.MidiInputPort1;
    s.UseASIO = o.UseASIOOutput;
    s.RecordMidi = src.RecordMidi;
    s.ASIOOutputPort = o.ASIOOutputPort;
    s.OverlappingNotes = o.OverlappingNotes;
    // A core count of 0 or below is raised to 1.
    s.NumCpuCores = std::max(src.NumCpuCores, 1);
    s.ComPorts = src.ComPorts;
    s.SysexFileName = src.SysexFileName;
    // The loop switch and count come from the live values as they stand at this moment, not from
    // src; later changes there do not alter the snapshot.
    s.Loop = engine::LiveValues().LoopChecked;
    s.LoopCount = engine::LiveValues().LoopCount;
    s.StartLoopFromBeginning = src.StartLoopFromBeginning;
    s.ContAfterLoop = src.ContAfterLoop;
    s.RecordTrack = src.RecordTrack;
    FillSongOptions(s, src);
}

} // namespace tv
