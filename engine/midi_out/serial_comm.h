// TSerialComm: one serial MIDI port (COM n), opened at its baud rate with 8 data bits, no
// parity and one stop bit, writing raw 2- or 3-byte MIDI messages. Send is called from the
// render, the send-out thread and the window thread; each call is one blocking write.
#pragma once
#include "platform/serial_port.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

struct SongGlobals;

// The device path of COM n (empty: no such port).
using ComDevicePathFn = std::function<std::string(int comNumber)>;

class TSerialComm {
public:
    // Results of OpenComm.
    static constexpr int kOpened = 0, kNoPortNumber = 1, kCannotOpen = 3;
    // Results of Send besides the bytes written.
    static constexpr int kBadCount = -1, kPortClosed = -200;

    // devicePath empty: the system's COM numbering.
    explicit TSerialComm(ComDevicePathFn devicePath = {});
    ~TSerialComm();
    TSerialComm(const TSerialComm&) = delete;
    TSerialComm& operator=(const TSerialComm&) = delete;

    // An open port stays as it is (0, the new rate not applied); aDevNum 0 keeps DevNum.
    int OpenComm(uint32_t aDevNum, uint32_t aBaudRate);
    // command = status | data1 << 8 | data2 << 16 | count << 24 with count 2 or 3.
    int Send(uint32_t command);
    void CloseComm();
    bool IsOpen() const { return port_.IsOpen(); }
    // The rate the device reports (0 while closed).
    uint32_t DeviceBaud() const { return port_.Baud(); }

    uint32_t DevNum = 0;
    uint32_t BaudRate = 0;

private:
    ComDevicePathFn devicePath_;
    SerialPort port_;
};

// The command word of a message for Send.
constexpr uint32_t SerialCommand(uint8_t status, uint8_t data1, uint8_t data2, int count) {
    return uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16 | uint32_t(count) << 24;
}

// At program close: every track's serial port object is closed and freed.
void FreeComPorts(SongGlobals& song);

} // namespace tv
