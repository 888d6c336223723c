// What start-up asks of the system: which encoder libraries load, whether an FFmpeg WMA
// encoder exists, the number of physical processor cores and the serial ports.
#pragma once
#include "app/startup/startup_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// The Have...Dll flags of s: each is set when its encoder's libraries load with the entry
// points the encoder calls (program folder first).
void ProbeEncoderLibraries(StartupState& s);
// True when FFmpeg's libraries load with a WMA encoder and the ASF container.
bool ProbeWmaEncoder();

// Distinct physical cores (package and core id pairs) under a sysfs cpu folder
// ("/sys/devices/system/cpu/" by default); -1 when none can be read.
int CPU_Count(const std::string& sysCpuFolder = "/sys/devices/system/cpu/");

// The memory available for new processes ("MemAvailable" of a meminfo file), in bytes; 0 when
// it cannot be read.
uint64_t MemAvailableBytes(const std::string& meminfoFile = "/proc/meminfo");

// The system's serial ports as "COMn" names (n counts the serial devices from 1).
std::vector<std::string> SerialPortNames(const std::string& sysTtyFolder = "/sys/class/tty/");
// For each name: the number after its first three characters and [COM Baud Rates] of that
// number (default 9600); a name without a number ends the list.
std::vector<TComPortData> GetComPorts(const std::vector<std::string>& portNames,
                                      const MemIniFile& ini);

} // namespace tv
