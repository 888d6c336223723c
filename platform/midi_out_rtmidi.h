// The system's MIDI outputs through RtMidi: the ports of the first API that offers any (ALSA
// sequencer, then JACK). Built only where RtMidi is linked (TONVALE_RTMIDI).
#pragma once
#include "platform/midi_out.h"

#include <memory>
#include <string>
#include <vector>

namespace tv {

// Null when device n does not exist or cannot be opened.
std::unique_ptr<MidiOutPort> OpenRtMidiOut(int device);
std::vector<std::string> RtMidiOutNames();

} // namespace tv
