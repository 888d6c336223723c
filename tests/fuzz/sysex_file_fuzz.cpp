// The user's SysEx file reader on arbitrary INI text: every message it returns is complete.
#include "engine/midi_out/sysex_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const tv::engine::SysExFile file = tv::engine::ReadSysExFile(ini);
    for (const auto& message : file.Messages)
        if (message.size() < 2 || message.front() != 0xF0 || message.back() != 0xF7) std::abort();
    return 0;
}
