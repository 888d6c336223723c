// What a track's MidiOutPort number names: 0 the internal synthesizer, 1..1000 MIDI output
// device port - 1, 1001 and above serial port COM (port - 1000). Every reader of the number
// goes through this rule.
#pragma once
#include <cstdint>

namespace tv {

enum class OutPortKind { None, MidiDevice, Serial };

struct OutPortTarget {
    OutPortKind Kind = OutPortKind::None;
    int Number = 0; // device index from 0, or the COM number
};

constexpr int kFirstSerialPort = 1000; // port numbers above it are serial ports

constexpr OutPortTarget OutPortOf(int port) {
    if (port <= 0) return {};
    if (port <= kFirstSerialPort) return {OutPortKind::MidiDevice, port - 1};
    return {OutPortKind::Serial, port - kFirstSerialPort};
}

} // namespace tv
