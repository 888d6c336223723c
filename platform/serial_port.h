// A serial port through termios: raw output with 8 data bits, no parity and one stop bit at any
// baud rate (termios2 with BOTHER, so MIDI's 31250 works), opened exclusively. Also the
// program's COM numbering: a fixed number per device, so that unplugging one port renumbers no
// other: ttyS k is COM k + 1, ttyUSB k is COM 65 + k, ttyACM k is COM 97 + k.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing at the rate; false on any failure.
    bool Open(const std::string& path, uint32_t baud);
    bool IsOpen() const { return fd_ >= 0; }
    // Writes all bytes (one blocking write); the bytes written, -1 on failure.
    int Write(const uint8_t* data, size_t size);
    // Drops what waits in the receive queue. What was written still goes out: the last
    // messages before a close are the notes-off.
    void Purge();
    void Close();
    // The output rate the device reports; 0 when closed.
    uint32_t Baud() const;

private:
    int fd_ = -1;
};

// The system's serial devices with a driver behind them ("ttyS0", "ttyUSB0" ...), sorted.
std::vector<std::string> SerialDeviceNames(const std::string& sysTtyFolder = "/sys/class/tty/");
// The COM number of a device name ("ttyUSB2" -> 67); 0 for any other name.
int ComNumberOfDevice(const std::string& name);
// The device path of COM n ("/dev/ttyS0" for COM1); empty when there is no such port.
std::string ComPortDevicePath(int comNumber, const std::string& sysTtyFolder = "/sys/class/tty/");

} // namespace tv
