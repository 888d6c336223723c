// What a song render keeps for its play-range loops, metronome, audio tracks, recording and
// automation (render_extras.cpp acts on it).
#pragma once
#include "engine/render/automation.h"
#include "engine/render/metronome.h"
#include "engine/render/recording.h"
#include "platform/audio_in.h"

#include <functional>
#include <memory>
#include <vector>

namespace tv::engine {

// The audio input for recording an armed audio track: the sound card where RtAudio is built
// in, else a null input. Tests install their own.
using AudioInFactory = std::function<std::unique_ptr<AudioInDevice>()>;
AudioInFactory& RecordingInput();

struct RenderExtras {
    // Metronome.
    bool UseMetronome = false;
    bool UseMetroSoundfile = false; // the preset is ready; LiveValues().UseMetroSound picks it
    float MetroVol = 0;
    std::unique_ptr<MetronomeClick> Click;
    MetronomeNotes MetroNotes;
    // Audio tracks mixed by this render (track numbers).
    std::vector<int> AudioTracks;
    // The armed audio track recorded from the audio input (0 = none).
    int RecordTrack = 0;
    TrackRecorder Recorder;
    TRenderAutomation Automation;
};

} // namespace tv::engine
