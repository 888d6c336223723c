// The processor a plug-in library is built for, from its ELF header: 32-bit x86 or x86-64.
// Anything else (not ELF, truncated, big-endian, another machine) is TINVALID.
#pragma once
#include <cstddef>
#include <string>

namespace tv {

enum TDLLType { T32BIT = 0, T64BIT = 1, TINVALID = 2 };

// The type of the tree this code is built in; plug-ins of the other type need the bridge.
inline constexpr TDLLType kOwnDLLType = sizeof(void*) == 8 ? T64BIT : T32BIT;

TDLLType ElfDLLType(const unsigned char* data, std::size_t size);
// Reads the header of a file; a missing or unreadable file is TINVALID.
TDLLType FileDLLType(const std::string& path);

} // namespace tv
