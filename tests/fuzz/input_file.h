// Fuzz targets of readers that take a path: one file per process in $TMPDIR, rewritten with
// every input and removed at exit.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace tv::fuzz {

// Path of a new file named stem + random part + ext.
inline std::string MakeInputFile(const std::string& stem, const std::string& ext) {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp ? tmp : "/tmp") + "/" + stem + "_XXXXXX" + ext;
    int fd = mkstemps(p.data(), static_cast<int>(ext.size()));
    if (fd < 0) std::abort();
    close(fd);
    return p;
}

// The file of this process for ext; created on the first call.
inline const std::string& InputFile(const char* stem, const char* ext) {
    static const std::string path = [&] {
        std::string p = MakeInputFile(stem, ext);
        // Its own copy: the static string is destroyed before the exit handler runs.
        static const std::string* removeAtExit = new std::string(p);
        std::atexit([] { std::remove(removeAtExit->c_str()); });
        return p;
    }();
    return path;
}

inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

} // namespace tv::fuzz
