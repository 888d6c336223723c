// Fuzz target: any bytes as a WAV file opened as a bank, built and listed.
#include "banks/sf2_riff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file per process, rewritten for every input (banks are opened by path).
const std::string& InputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp ? tmp : "/tmp") + "/fuzz_wav_XXXXXX.wav";
        int fd = mkstemps(p.data(), 4);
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
    auto bank = tv::TSf2Riff::Create(InputPath(), true, false);
    auto listed = tv::TSf2Riff::Create(InputPath(), false, true);
    return 0;
}
