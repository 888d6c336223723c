// The kernel's flags of the memory mapping that holds an address (/proc/self/smaps), such as
// "hg" for a range advised onto huge pages.
#pragma once
#include <string>
#include <vector>

namespace tv::test {

// Empty when no mapping holds the address.
std::vector<std::string> VmFlagsAt(const void* address);

// True when the kernel offers transparent huge pages at all (whatever its current mode).
bool KernelHasHugePages();

} // namespace tv::test
