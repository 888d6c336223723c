// Start-up state beside the program's own (ProgramState): encoder flags, the usable drives,
// the audio files' folder, serial ports and the processor cores. The workspace holds it.
#pragma once
#include "engine/midi_out/com_ports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct StartupState {
    bool HaveLameDll = false, HaveOggDlls = false, HaveFlacDll = false, HaveMacDll = false,
         HaveFaacDll = false;
    bool HaveWmaCodec = false;
    bool WmaProbed = false;
    std::vector<std::string> MountedDrives; // usable roots; an unusable drive keeps ""
    std::string AudioFilesPath;             // with a trailing "/", or empty
    std::vector<TComPortData> ComPorts;
    int16_t NumCpuCores = -1;
};

} // namespace tv
