// The system's MIDI inputs through RtMidi: the ports of the first API that offers any (ALSA
// sequencer, then JACK). Built only where RtMidi is linked (TONVALE_RTMIDI).
#pragma once
#include "platform/midi_in.h"

namespace tv {

MidiInOpened OpenRtMidiIn(int device, MidiInHandler handler);

} // namespace tv
