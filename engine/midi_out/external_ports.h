// The external outputs of one render: the MIDI output devices and serial ports its tracks play
// to, opened once each at the start, and the messages every part of the render sends them
// (channel messages, notes-off and resets, the SysEx of the start). The render owns it; the
// ports are opened and closed while no other thread sends.
#pragma once
#include "core/song_records.h"
#include "engine/midi_out/serial_comm.h"
#include "engine/render_settings.h"
#include "platform/midi_out.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tv::engine {

// How the render reaches the ports; tests stand loopback ports and pseudo-terminals in.
struct ExternalPortOptions {
    MidiOutFactory OpenMidiOut;    // empty: the system's ports
    ComDevicePathFn ComDevicePath; // empty: the system's COM numbering
};
ExternalPortOptions& ExternalOutputs();

class TExternalPorts {
public:
    TExternalPorts(const RenderSettings& settings, ExternalPortOptions options);
    ~TExternalPorts();
    TExternalPorts(const TExternalPorts&) = delete;
    TExternalPorts& operator=(const TExternalPorts&) = delete;

    enum class OpenResult { Ok, MidiFailed, SerialFailed };
    // Opens the port of track t (each device and serial port once); the track's CommOut is the
    // shared serial object until CloseAll.
    OpenResult OpenTrackPort(int t);
    // Whether track t plays to a port that is open.
    bool PlaysOut(int t) const;
    bool Any() const { return !midi_.empty() || !serial_.empty(); }

    // At render start, to every open MIDI device: the song's SysEx blocks where its row says
    // so, GM or GM2 System On, then the user's SysEx file.
    void SendSysExMidiOut(const std::vector<std::vector<uint8_t>>& songSysEx);
    void SendMySysEx();

    // A channel message to track t's port; the status carries the channel.
    void Send(int t, uint8_t status, uint8_t data1, uint8_t data2);
    // All notes off (controller 123) on the port of track t, or of every track for 0.
    void NotesOffMidiOut(int t);
    // All sound off, reset all controllers and all notes off (120, 121, 123).
    void ResetMidiOut(int t);

    // Closes every port; the tracks get their CommOut back.
    void CloseAll();

private:
    void SendControllers(int t, std::initializer_list<uint8_t> numbers);
    MidiOutPort* MidiPortOf(const TrackInfoRec& track) const;

    const RenderSettings& settings_;
    ExternalPortOptions options_;
    std::map<int, std::unique_ptr<MidiOutPort>> midi_;   // by device index
    std::map<int, std::unique_ptr<TSerialComm>> serial_; // by COM number
    std::vector<std::pair<int, TSerialComm*>> commOut_;  // tracks' CommOut before the render
};

// GM System On, or GM2 System On.
std::vector<uint8_t> SystemOnMessage(bool gm2);

} // namespace tv::engine
