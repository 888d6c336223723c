/*
 * Walks /proc/self/smaps line by line, remembering whether the current mapping covers the address,
 * and splits that mapping's VmFlags line into words.
 */
#include "tests/support/vm_flags.h"
#include "platform/page_advice.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tv::test {

std::vector<std::string> VmFlagsAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool holds = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long lo = 0, hi = 0;
        // A mapping's first line is its address range; its fields follow.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2) {
            // The end is exclusive: an address equal to hi is outside this mapping.
            holds = lo <= at && at < hi;
        } else if (holds && line.rfind("VmFlags:", 0) == 0) {
            // Skips the 8 characters of "VmFlags:"; the extraction drops the blanks around the
            // flags.
            std::istringstream words(line.substr(8));
            std::vector<std::string> flags;
            for (std::string flag; words >> flag;)
                flags.push_back(flag);
            return flags;
        }
    }
    return {};
}

bool KernelHasHugePages() {
    return HugePageSize() != 0;
}

} // namespace tv::test
