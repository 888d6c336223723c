/*
 * Opens a serial port by its COM number and writes MIDI messages to it, each packed into one
 * command word whose top byte is the length.
 */
#include "engine/midi_out/serial_comm.h"

#include "core/song.h"

#include <algorithm>

namespace tv {

TSerialComm::TSerialComm(ComDevicePathFn devicePath) : devicePath_(std::move(devicePath)) {}

TSerialComm::~TSerialComm() {
    CloseComm();
}

int TSerialComm::OpenComm(uint32_t aDevNum, uint32_t aBaudRate) {
    if (port_.IsOpen()) return kOpened;
    if (aDevNum != 0) DevNum = aDevNum;
    if (DevNum == 0) return kNoPortNumber;
    const std::string path =
        devicePath_ ? devicePath_(int(DevNum)) : ComPortDevicePath(int(DevNum));
    if (path.empty() || !port_.Open(path, aBaudRate)) return kCannotOpen;
    BaudRate = aBaudRate;
    return kOpened;
}

int TSerialComm::Send(uint32_t command) {
    const int count = int(command >> 24);
    // For example, 0x020005C0 sends the two bytes C0 05.
    if (count != 2 && count != 3) return kBadCount;
    if (!port_.IsOpen()) return kPortClosed;
    const uint8_t bytes[3] = {uint8_t(command), uint8_t(command >> 8), uint8_t(command >> 16)};
    // A negative write result becomes 0, which keeps it apart from the negative codes above.
    return std::max(0, port_.Write(bytes, size_t(count)));
}

void TSerialComm::CloseComm() {
    DevNum = 0;
    if (!port_.IsOpen()) return;
    port_.Purge();
    port_.Close();
}

void FreeComPorts(SongGlobals& song) {
    // Tracks must not share a port object here, or it would be deleted twice;
    // TExternalPorts::CloseAll has to come first.
    for (TrackInfoRec& track : song.TrackInfo) {
        delete track.CommOut;
        track.CommOut = nullptr;
    }
}

} // namespace tv
