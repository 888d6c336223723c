// The system's serial MIDI ports as the program lists them: COM number and baud rate (stored
// in the settings' [COM Baud Rates] under the port number, 9600 when none is stored).
#pragma once
#include <cstdint>

namespace tv {

struct TComPortData {
    int32_t PortNr = 0;
    int32_t BaudRate = 9600;
};

// The rates the baud-rate dialog offers.
inline constexpr int32_t kBaudRates[] = {9600, 31250, 115200};

} // namespace tv
