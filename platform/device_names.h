// The names of the system's MIDI and audio devices as the program lists and stores them: whole,
// without the sequencer's "client:port" numbers that change between runs. Builds without
// RtMidi or RtAudio have no devices.
#pragma once
#include <string>
#include <vector>

namespace tv {

// "Synth A:Synth A Port 1 128:0" -> "Synth A:Synth A Port 1".
std::string CleanDeviceName(const std::string& name);

// MIDI inputs of the first API that offers any (ALSA sequencer, then JACK).
std::vector<std::string> SystemMidiInNames();

// An audio device of the sound server: its name and the id the audio layer opens it by.
struct AudioDeviceName {
    std::string Name;
    int Id = 0;
};
std::vector<AudioDeviceName> SystemAudioOutputs();
std::vector<AudioDeviceName> SystemAudioInputs();

// True when a JACK server answers (its MIDI ports are asked for only then: the MIDI library's
// JACK client does not clean up after a failed connection).
bool JackServerRunning();

// The low-latency drivers (the JACK server's devices) and the output channels of one.
std::vector<std::string> JackDriverNames();
struct JackChannels {
    std::vector<std::string> Names; // "Out 1", "Out 2", ...
    std::string SampleType;         // "Float32"
};
JackChannels JackOutputChannels(int driver);

} // namespace tv
