// A plug-in program's data as an INI section: "Name", the hexadecimal blocks "Block<k>" of at
// most 4095 bytes each and "Blocks" with their sizes. Reading checks every block against its
// listed size, so a damaged section never reaches the plug-in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;

inline constexpr std::size_t kMaxProgBlock = 4095;
// Upper bound of a stored program's data; larger listings are refused as damaged.
inline constexpr std::size_t kMaxProgData = 64u << 20;

// The smallest number of equal blocks of at most kMaxProgBlock bytes; the last takes the rest.
std::vector<std::size_t> ProgBlockSizes(std::size_t size);

// Writes "Name", each "Block<k>" and then "Blocks" into the section.
void WriteProgSection(MemIniFile& ini, std::string_view section, std::string_view name,
                      const std::vector<std::uint8_t>& data);

enum class ProgReadResult { Ok = 0, NoData = 1, Failed = 2 };

struct StoredProgram {
    std::string Name = "?";
    std::vector<std::uint8_t> Data;
    std::size_t ListedSize = 0; // the sum of "Blocks"
};

// Reads a section written by WriteProgSection. NoData without "Blocks" or with sizes summing
// to 0; Failed for a bad size list, a total above kMaxProgData, or a block that is not
// hexadecimal text of exactly its listed size.
ProgReadResult ReadProgSection(const MemIniFile& ini, std::string_view section, StoredProgram& out);

} // namespace tv
