// Fuzz targets whose reader takes a path: one file per process, rewritten for every input and
// removed at exit.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace tv::test {

// The input file of this process ("<TMPDIR>/<prefix>XXXXXX"), holding the given bytes; empty
// when it cannot be written.
inline std::string FuzzInputFile(const char* prefix, const uint8_t* data, size_t size) {
    static const std::string path = [prefix] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
        int fd = mkstemp(p.data());
        if (fd < 0) std::abort();
        close(fd);
        static std::string removeAtExit;
        removeAtExit = p;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return p;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

} // namespace tv::test
