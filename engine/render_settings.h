// Everything a song render reads from the options and the Synth Rack, taken once when the
// render starts, plus the few values the windows may change while it runs (atomics).
#pragma once
#include "engine/midi_out/com_ports.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {
struct RPresetData;
}

namespace tv::engine {

// A MIDI output device's row of the options' port grid.
struct MidiPortRow {
    bool GM2 = false;           // GM2 System On instead of GM System On
    bool SendSongSysEx = false; // the song's SysEx blocks at render start
};

// The snapshot the program fills at render start (EngineHost::FillRenderSettings).
struct RenderSettings {
    float StdAPitch = 440;      // tuning pitch of A4
    int SamplesPerSec = 44100;  // output sample rate
    int MetronomeVolIndex = 0;  // "OFF", "10 %" ... "100 %": MetroVol = index / 10
    bool CutShort = false;      // overlapping notes are cut short (tag > 0 and box checked)
    int CutShortMs = 25;        // 25, 50, 100, 250, 500 or 1000
    int OutputVolume = 0;       // tbOutputVolume position: gain 1.122462048 ^ p
    int PlaybackBuffer = 1;     // tbPlaybackBuffer position: 2 x p + 1 wave blocks
    bool UseMultiCores = false; // "Use multiple CPU cores for playback (when available)"
    int NumCpuThreads = 0;      // [Options] "Num CPU threads"; <= 0: one per core
    int NumCpuCores = 1;        // processor cores counted at program start
    bool UseMultiCoresVSTI = false;
    int Latency = 0;             // tbLatency position (x 10 ms) with MIDI send-out
    bool ChannelNumbers = false; // file names count channels from 1
    int DefBankCC = 0;           // [Default banks] "Bank selector": 0 = CC 0, 1 = CC 32
    int OverlappingNotes = 0;    // tag of the overlapping-notes choice: 0, 1 or 2
    int VoiceLimit = -1;         // -1 = no limit
    int LiveBlockFrames = 3072;  // the live engine's "Samples / buffer"
    int LiveNumBuffers = 4;      // and its "Number of buffers"
    int MidiInputPort0 = -1;     // live MIDI input devices, slots 0 and 1; -1 = none
    int MidiInputPort1 = -1;
    bool RecordMidi = false; // the live engine records its MIDI input (LiveRecordingUsed)
    bool UseASIO = false;    // "Use ASIO": the live engine plays through the JACK server
    int ASIOOutputPort = -1; // the JACK server's device; -1 = the default

    // Loop (Synth Rack) at render start.
    bool Loop = false;
    int LoopCount = 0;
    bool StartLoopFromBeginning = false; // "Before loop - start from beginning"
    bool ContAfterLoop = false;          // "After loop - continue to end"

    // Metronome.
    bool Metronome = false;
    bool MetronomeToFile = false;           // "Write to output file also"
    bool UseSelectedMetroSound = false;     // "Use sound:" checked with a preset and note chosen
    bool MetronomeInEmptyBars = false;      // "Play in empty bars only"
    bool MetronomeFirstOnly = false;        // "... in first empty bars only"
    int MetronomePan = 0;                   // tbMetronomePan position
    RPresetData* MetronomePreset = nullptr; // the "Use sound:" preset (loaded with its samples)
    int MetronomeNote = 60;                 // its key

    // Fade-out.
    bool FadeOut = false;
    int FadeLengthSamples = 0;
    int FadeStartTick = 0;

    bool StopAtEnd = false; // "Stop playback immediately at end mark": no two-second tail

    // File output.
    int OutputFormat = 0;   // 0 WAV, then the encoder formats
    int OutputBitDepth = 0; // 0 = 16-bit, 1 = 24-bit, 2 = 32-bit float
    int BitRate = 128;      // kbit/s of the encoded formats when not using VBR
    int VBRPreset = 0;      // 0 constant bit rate, 1..5 VBR quality (M4A: every index a quality)
    bool NormalizeAudio = false;
    bool NoVoiceLimit = false;
    bool SeparateChannels = false;
    bool LongFileNames = false;
    bool SaveLyricsInMP3 = false;
    std::string OutputFileName;

    // External outputs: the serial ports with their rates, the MIDI devices' rows (by device
    // index; a device without a row gets GM System On only) and the user's SysEx file.
    std::vector<TComPortData> ComPorts;
    std::vector<MidiPortRow> MidiPortRows;
    std::string SysexFileName;

    bool FilePreview = false; // a file-browser preview plays: skip leading silence
    int RecordTrack = 0;      // the armed audio track recorded from the audio input; 0 = none
};

// Values the windows change while a render runs; the render reads them every event or block.
struct RenderLiveValues {
    std::atomic<float> TempoFactor{1}; // Synth Rack speed factor (edBPM); 1 = song tempo
    std::atomic<float> MasterVolL{1};  // master gains
    std::atomic<float> MasterVolR{1};
    std::atomic<bool> LoopChecked{false}; // the loop box
    std::atomic<int> LoopCount{0};
    std::atomic<bool> BypassAll{false};     // "Bypass all" VST effects
    std::atomic<bool> newVSTEffects{false}; // effect chains changed: the next block re-checks
    std::atomic<int> ReverbModel{0};        // 0 = comb reverb, else plate reverb
    std::atomic<bool> MetronomeOn{false};
    // The song options' main volume factor, metronome volume (0..1) and "Use sound:": a
    // render takes a change at its next block or beat.
    std::atomic<float> MasterVolume{1};
    std::atomic<float> MetroVol{0.5f};
    std::atomic<bool> UseMetroSound{false};
    std::atomic<bool> ChangingLayout{false}; // the Synth Rack rebuilds its layout
    // Track Edit's "Piano Hold (64)" and "Legato (68)": the song render skips these
    // controllers on every track.
    std::atomic<bool> NoHoldPedal{false};
    std::atomic<bool> NoLegato{false};
};

RenderLiveValues& LiveValues();

} // namespace tv::engine
