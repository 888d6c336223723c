// The [Alternatives] section of an arrangement: other arrangement files for the same song,
// under keys "0", "1", ...; an empty value is a free slot.
#pragma once
#include <optional>
#include <string>

namespace tv {

class MemIniFile;

// The key a new alternative is written to: the position of the first free slot, else the
// number of keys. Nothing when chosen is listed already (names compared without regard to
// case; a stored name without folder is looked for in arrFolder).
std::optional<std::string> AlternativeSlot(const MemIniFile& arr, const std::string& chosen,
                                           const std::string& arrFolder);

} // namespace tv
