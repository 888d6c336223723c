/*
 * Collects what the outputs need from three places: the render settings passed in, the shared
 * options record and the current song. The callbacks of the output host are passed on to the
 * engine host or to the core hooks and keep no state here. The options are read afresh at each
 * call, so they have to be filled in before the output settings, the base name or the channel
 * set-up are asked for. The results are plain records returned by value.
 */
#include "engine/output/render_output_host.h"

#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/output/output_names.h"
#include "platform/audio_null.h"
#include "platform/ui_host.h"
#ifdef TONVALE_RTAUDIO
#include "platform/audio_rtaudio.h"
#endif

#include <filesystem>

namespace tv::engine {

// Built at the first call and handed out by reference, so a change made by one caller is what the
// functions below read next.
RenderOutputOptions& OutputOptions() {
    static RenderOutputOptions options;
    return options;
}

ChannelLevels& ChannelLevelPairs() {
    static ChannelLevels levels;
    return levels;
}

// The lambda holds text by reference, so it must have run before this method returns. The button
// flags are ignored.
void EngineOutputHost::ErrorBox(const std::string& text, unsigned) {
    Host().Synchronize([&text] { Host().ShowError(text); });
}

void EngineOutputHost::SpeakerBlockPlayed() {
    Host().SpeakerBlockPlayed();
}

// The hook takes the caption first, the reverse of this method. Both are strings, so the compiler
// would not notice a swap.
void EngineOutputHost::ShowWaitWindow(const std::string& name, const std::string& caption) {
    Hooks().Wait.ShowWaitWindow(caption, name);
}

void EngineOutputHost::WaitWindowProgress(int percent) {
    Hooks().Wait.WaitWindowProgress(percent);
}

void EngineOutputHost::CloseWaitWindow() {
    Hooks().Wait.CloseWaitWindow();
}

std::unique_ptr<AudioDevice> DefaultSpeakers() {
    const RenderOutputOptions& o = OutputOptions();
    // An installed factory decides alone: its result is returned as it is, even when null, with no
    // fall back to the devices below.
    if (o.SpeakerDevice) return o.SpeakerDevice();
#ifdef TONVALE_RTAUDIO
    return std::make_unique<RtAudioDevice>(RtAudioDevice::Api::Any, o.AudioOutPort);
#else
    return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
#endif
}

RenderOutputSettings MakeOutputSettings(const RenderSettings& settings, bool playingFromList,
                                        bool toFile, bool toSpeakers) {
    const RenderOutputOptions& o = OutputOptions();
    RenderOutputSettings s;
    s.waveOutLine = toSpeakers;
    s.waveOutFile = toFile;
    s.PlayingFromList = playingFromList;
    s.SeparateChannels = settings.SeparateChannels;
    // Two buffers for each unit of PlaybackBuffer and never fewer than two: 4 gives 8, while 0 or
    // a negative setting gives 2.
    s.NumWaveBuffers = 2 * std::max(settings.PlaybackBuffer, 1);
    // This stores the function, not a device. Nothing is opened here, and SpeakerDevice is looked
    // up when the output calls it.
    s.Device = DefaultSpeakers;
    RenderFileSettings& f = s.Files;
    f.OutputFormat = settings.OutputFormat;
    f.OutputBitDepth = settings.OutputBitDepth;
    // Normalizing is dropped when no file is written, whatever the setting says.
    f.NormalizeAudio = settings.NormalizeAudio && toFile;
    f.SamplesPerSec = uint32_t(settings.SamplesPerSec);
    f.BufferSize = 2048;
    f.BitRate = settings.BitRate;
    f.VBRPreset = settings.VBRPreset;
    f.Tags = o.Tags;
    const TMidiIO* song = Song().MidiIO.get();
    // The song may be absent, so the pointer is tested before LyricsNote is read; 255 there
    // switches the lyrics off.
    f.SaveLyricsInMP3 = settings.SaveLyricsInMP3 && song && song->LyricsNote != 255;
    f.UseIsrc = o.UseIsrc;
    f.IsrcBase = o.IsrcBase;
    f.SettingsFile = Common().IniFileName;
    // Calling an empty std::function throws, so an unset factory is replaced here. Encoders may be
    // empty and goes on unchanged.
    f.Sinks = o.Sinks ? o.Sinks : OpenFileSink;
    f.Encoders = o.Encoders;
    return s;
}

std::string RenderBaseName(const RenderSettings& settings, bool playingFromList) {
    const RenderOutputOptions& o = OutputOptions();
    // With folder "/out" and MIDI file "/songs/a.b.mid" the result is "/out/a.b.wav", as stem()
    // takes off just the last extension. The test for an empty folder also guards the back() call
    // below.
    if (playingFromList && !o.PlayListFolder.empty()) {
        std::string folder = o.PlayListFolder;
        if (folder.back() != '/') folder += '/';
        return folder + std::filesystem::path(o.MidiFileName).stem().string() + ".wav";
    }
    return OutputBaseName(settings.OutputFileName);
}

ChannelFileSetup ChannelFilesFromSong(const RenderSettings& settings) {
    const RenderOutputOptions& o = OutputOptions();
    SongGlobals& song = Song();
    ChannelFileSetup setup;
    setup.vstBus = o.VstBus;
    setup.longNames = settings.LongFileNames;
    setup.channelNumbers = settings.ChannelNumbers;
    // Tracks count from 1, so slot 0 of TrackInfo is skipped and track t ends up at setup.tracks[t
    // - 1].
    const int numTracks = std::clamp(song.NumTracks, 0, 255);
    // The first channel of every instrument: that of the first track that plays it.
    std::vector<std::pair<const TVSTPlugin*, int>> firstChannel;
    for (int t = 1; t <= numTracks; ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        ChannelFileTrack f;
        f.channel = track.MidiChnl;
        f.hasEvents = !track.Data.empty();
        f.active = track.Active;
        f.play = track.Play;
        f.numNotes = track.NumNotes;
        for (const TrackDataRec& e : track.Data)
            if (e.Ctrl == kNoteOn) {
                f.hasNoteOn = true;
                break;
            }
        f.isAudio = track.AudioData != nullptr;
        f.isVsti = track.VSTInstrument != nullptr;
        if (f.isVsti) {
            // Only active tracks with events and a valid channel can claim an instrument. If
            // tracks 1 (inactive, channel 3), 2 (channel 5) and 4 (channel 7) share one, tracks 2
            // and 4 both get 5 and track 1 keeps the default. Play is not tested.
            if (f.active && f.hasEvents && f.channel >= 0) {
                // Instruments are compared by pointer, so two instances of one plug-in count as
                // two.
                auto it =
                    std::find_if(firstChannel.begin(), firstChannel.end(),
                                 [&](const auto& p) { return p.first == track.VSTInstrument; });
                if (it == firstChannel.end())
                    it = firstChannel.insert(firstChannel.end(), {track.VSTInstrument, f.channel});
                f.vstiFirstChannel = it->second;
            }
            if (o.VstiName) f.instrumentName = o.VstiName(track.VSTInstrument);
        } else if (!track.Progs.empty()) {
            if (const TSf2Riff* bank = track.Progs[0].Sf2) f.bankFile = bank->FileName;
            // A current program past the end falls back to the first, which exists because Progs
            // is not empty here: with 3 programs, currProg 7 gives 0.
            const size_t prog = track.currProg < track.Progs.size() ? track.currProg : 0;
            if (const RPresetData* preset = track.Progs[prog].PPreset)
                f.presetName = preset->PresetName;
        }
        setup.tracks.push_back(std::move(f));
    }
    return setup;
}

} // namespace tv::engine
