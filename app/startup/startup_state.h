// Start-up state beside the program's own (ProgramState): encoder flags, the usable drives,
// the audio files' folder, serial ports and the processor cores. The workspace holds it.
#pragma once
#include "browser/audio_format_rules.h"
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

// The render-to-file formats whose encoders start-up found.
inline browser::FormatAvailability FormatsFound(const StartupState& s) {
    return {.Mp3 = s.HaveLameDll,
            .Ogg = s.HaveOggDlls,
            .Flac = s.HaveFlacDll,
            .Ape = s.HaveMacDll,
            .Wma = s.HaveWmaCodec,
            .M4a = s.HaveFaacDll};
}

} // namespace tv
