/*
 * Tells a library's bitness from its ELF header alone, without loading it; whatever is not x86 or
 * x86-64 comes out as TINVALID.
 */
#include "vst/dll_type.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tv {
namespace {

constexpr std::size_t kElf32HeaderSize = 52;
constexpr std::size_t kElf64HeaderSize = 64;
constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr unsigned kMachine386 = 3;
constexpr unsigned kMachineX8664 = 62;

} // namespace

TDLLType ElfDLLType(const unsigned char* data, std::size_t size) {
    // The size test comes first, so the bytes up to index 19 read below exist.
    if (!data || size < kElf32HeaderSize || std::memcmp(data, kElfMagic, 4) != 0) return TINVALID;
    if (data[5] != 1) return TINVALID; // x86 libraries are little-endian
    // Low byte first: 62 and 0 give 62.
    unsigned machine = data[18] | (data[19] << 8);
    if (data[4] == 1 && machine == kMachine386) return T32BIT;
    if (data[4] == 2 && size >= kElf64HeaderSize && machine == kMachineX8664) return T64BIT;
    return TINVALID;
}

TDLLType FileDLLType(const std::string& path) {
    struct stat info;
    // Checked before opening, since fopen on a named pipe could block.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return TINVALID;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return TINVALID;
    unsigned char header[kElf64HeaderSize];
    std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // A short read passes its real length, so the size tests reject a truncated header.
    return ElfDLLType(header, got);
}

} // namespace tv
