// Fuzz target: any bytes as a SoundFont 2 file through ReadSf2 and BuildPresets.
#include "banks/sf2_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file per process, rewritten for every input (the reader takes a path).
const std::string& InputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp ? tmp : "/tmp") + "/fuzz_sf2_XXXXXX";
        int fd = mkstemp(p.data());
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { std::remove(InputPath().c_str()); });
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    tv::TSf2Riff bank;
    bank.RomAlarm = true;
    tv::TSf2RawData raw;
    if (tv::ReadSf2(bank, InputPath(), raw)) tv::BuildPresets(bank, raw);
    tv::MoveCommonIGENsToGlobal(bank, nullptr, -1);
    return 0;
}
