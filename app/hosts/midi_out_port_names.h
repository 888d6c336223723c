// MIDI output ports as arrangements store them: by the device's name, so that a song finds
// its port again when the system numbers its devices differently.
#pragma once
#include <string>

namespace tv {

// The device name of a port number 1..999; other numbers as their text.
std::string MidiOutPortName(int port);
// The port number (device + 1) of a device name, case-insensitive; 0 when no device has it.
int MidiOutPortNumber(const std::string& name);

} // namespace tv
