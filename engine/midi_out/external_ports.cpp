/*
 * Opens the MIDI devices and serial ports that the song's tracks name, holds one object per device
 * index or COM number, and puts channel messages into the form each kind of port takes.
 * OpenTrackPort fills the two maps and has to come first, since a message for a track whose port
 * is not in them is dropped silently. Channel messages leave through Send, which the notes-off and
 * reset calls reach by way of SendControllers, while SysEx goes to the MIDI devices alone. Serial
 * tracks borrow their port through CommOut in the global song until CloseAll puts the old pointer
 * back.
 */
#include "engine/midi_out/external_ports.h"

#include "core/midi_out_port.h"
#include "core/song.h"
#include "engine/midi_out/sysex_file.h"
#include "platform/file_util.h"
#include "platform/log.h"

#include <algorithm>

namespace tv::engine {
namespace {

constexpr uint8_t kAllSoundOff = 0x78, kResetControllers = 0x79, kAllNotesOff = 0x7B;

int NumTracks() {
    return std::clamp(Song().NumTracks, 0, 255);
}

// The wire channel of a track's messages (channels above 15 are the program's own slots).
int WireChannel(const TrackInfoRec& track) {
    // The track's own channel wins over its default one, and -1 means neither is set. Channel 17,
    // for example, goes out as 17 & 15 = 1.
    const int chnl = track.MidiChnl >= 0 ? track.MidiChnl : track.DefMidiChnl;
    return chnl < 0 ? -1 : chnl & 15;
}

// Bytes a serial port gets for a status: 2 for program change and channel pressure.
int SerialCount(uint8_t status) {
    // Every length other than 2 becomes 3, because TSerialComm::Send refuses other counts.
    return ShortMsgLength(status) == 2 ? 2 : 3;
}

} // namespace

// One instance serves the whole program. TExternalPorts takes its options by value, so a change
// here reaches only objects constructed afterwards.
ExternalPortOptions& ExternalOutputs() {
    static ExternalPortOptions options;
    return options;
}

std::vector<uint8_t> SystemOnMessage(bool gm2) {
    return {0xF0, 0x7E, 0x7F, 0x09, uint8_t(gm2 ? 0x03 : 0x01), 0xF7};
}

// Only a reference to the settings is kept, so they must outlive this object. No port is opened
// yet.
TExternalPorts::TExternalPorts(const RenderSettings& settings, ExternalPortOptions options)
    : settings_(settings), options_(std::move(options)) {}

TExternalPorts::~TExternalPorts() {
    CloseAll();
}

TExternalPorts::OpenResult TExternalPorts::OpenTrackPort(int t) {
    TrackInfoRec& track = Song().TrackInfo[size_t(t)];
    const OutPortTarget out = OutPortOf(track.MidiOutPort);
    if (out.Kind == OutPortKind::MidiDevice) {
        // A second track on the same device shares the port that is already open.
        if (midi_.contains(out.Number)) return OpenResult::Ok;
        std::unique_ptr<MidiOutPort> port =
            options_.OpenMidiOut ? options_.OpenMidiOut(out.Number) : OpenSystemMidiOut(out.Number);
        if (!port) return OpenResult::MidiFailed;
        midi_[out.Number] = std::move(port);
        return OpenResult::Ok;
    }
    // Other kinds of output need nothing opened, so this counts as success; PlaysOut stays false
    // for them.
    if (out.Kind != OutPortKind::Serial) return OpenResult::Ok;
    // GetCommPort: the port must be one of the system's, opened at its stored rate.
    const auto known = std::find_if(settings_.ComPorts.begin(), settings_.ComPorts.end(),
                                    [&](const TComPortData& p) { return p.PortNr == out.Number; });
    if (known == settings_.ComPorts.end()) return OpenResult::SerialFailed;
    // The lookup inserts an empty entry at once. The failure path below has to erase it, or Any
    // would count a port that is not open and PlaysOut could match a null CommOut.
    std::unique_ptr<TSerialComm>& comm = serial_[out.Number];
    if (!comm) {
        auto opened = std::make_unique<TSerialComm>(options_.ComDevicePath);
        if (opened->OpenComm(uint32_t(out.Number), uint32_t(known->BaudRate)) !=
            TSerialComm::kOpened) {
            serial_.erase(out.Number);
            return OpenResult::SerialFailed;
        }
        comm = std::move(opened);
    }
    // The old pointer is saved before it is overwritten, so that CloseAll can restore it.
    commOut_.emplace_back(t, track.CommOut);
    track.CommOut = comm.get();
    return OpenResult::Ok;
}

MidiOutPort* TExternalPorts::MidiPortOf(const TrackInfoRec& track) const {
    const OutPortTarget out = OutPortOf(track.MidiOutPort);
    if (out.Kind != OutPortKind::MidiDevice) return nullptr;
    const auto it = midi_.find(out.Number);
    return it == midi_.end() ? nullptr : it->second.get();
}

bool TExternalPorts::PlaysOut(int t) const {
    if (t < 1 || t > 255) return false;
    const TrackInfoRec& track = Song().TrackInfo[size_t(t)];
    const OutPortTarget out = OutPortOf(track.MidiOutPort);
    if (out.Kind == OutPortKind::MidiDevice) return MidiPortOf(track) != nullptr;
    // Comparing the pointers makes sure that CommOut is the object owned here, which is what lets
    // Send dereference it.
    return out.Kind == OutPortKind::Serial && serial_.contains(out.Number) &&
           track.CommOut == serial_.at(out.Number).get();
}

void TExternalPorts::SendSysExMidiOut(const std::vector<std::vector<uint8_t>>& songSysEx) {
    if (midi_.empty()) return;
    for (auto& [device, port] : midi_) {
        // A device index beyond the stored rows gets a default row.
        const MidiPortRow row = size_t(device) < settings_.MidiPortRows.size()
                                    ? settings_.MidiPortRows[size_t(device)]
                                    : MidiPortRow{};
        if (row.SendSongSysEx)
            for (const std::vector<uint8_t>& block : songSysEx)
                if (!block.empty()) port->LongMsg(block.data(), block.size());
        const std::vector<uint8_t> on = SystemOnMessage(row.GM2);
        port->LongMsg(on.data(), on.size());
    }
    SendMySysEx();
}

void TExternalPorts::SendMySysEx() {
    if (settings_.SysexFileName.empty() || !FileExists(settings_.SysexFileName)) return;
    const SysExFile file = ReadSysExFile(MemIniFile(settings_.SysexFileName));
    for (const std::vector<uint8_t>& message : file.Messages) {
        // A section with an empty "data" value parses to a bare F0 F7 and is dropped here.
        if (message.size() < kMinSysExBytes) continue;
        for (auto& [device, port] : midi_)
            port->LongMsg(message.data(), message.size());
    }
    // The messages read before the fault have already been sent by now.
    if (!file.Ok) ods("SendMySysEx error");
}

void TExternalPorts::Send(int t, uint8_t status, uint8_t data1, uint8_t data2) {
    if (t < 1 || t > 255) return;
    const TrackInfoRec& track = Song().TrackInfo[size_t(t)];
    if (MidiOutPort* port = MidiPortOf(track)) {
        // The status takes the lowest byte: 90, 3C, 64 (hex) is packed as 0x00643C90.
        port->ShortMsg(uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16);
    } else if (PlaysOut(t)) {
        // The result is ignored, so a failed serial write loses the message without notice.
        track.CommOut->Send(SerialCommand(status, data1, data2, SerialCount(status)));
    }
}

void TExternalPorts::SendControllers(int t, std::initializer_list<uint8_t> numbers) {
    // Track 0 stands for tracks 1 to NumTracks. Tracks that share a port and channel each send
    // their own copy.
    const int first = t == 0 ? 1 : t, last = t == 0 ? NumTracks() : t;
    for (int n = first; n <= last; ++n) {
        const TrackInfoRec& track = Song().TrackInfo[size_t(n)];
        const int chnl = WireChannel(track);
        if (track.MidiOutPort == 0 || chnl < 0) continue;
        for (uint8_t number : numbers)
            Send(n, uint8_t(0xB0 + chnl), number, 0);
    }
}

void TExternalPorts::NotesOffMidiOut(int t) {
    SendControllers(t, {kAllNotesOff});
}

void TExternalPorts::ResetMidiOut(int t) {
    SendControllers(t, {kAllSoundOff, kResetControllers, kAllNotesOff});
}

void TExternalPorts::CloseAll() {
    SongGlobals& song = Song();
    // The tracks must get their pointers back before serial_ is cleared, or they would point at
    // freed ports. A second call finds everything empty and does nothing.
    for (const auto& [t, before] : commOut_)
        song.TrackInfo[size_t(t)].CommOut = before;
    commOut_.clear();
    midi_.clear();
    serial_.clear();
}

} // namespace tv::engine
