/*
 * Formats through vsnprintf, first into a stack buffer and, for texts of 256 bytes or more, again
 * into a heap buffer of the exact size.
 */
#include "platform/format.h"

#include <cstdio>
#include <vector>

namespace tv {

std::string VFormat(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    // A pass uses up its argument list, so the first one gets a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), n);
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = VFormat(fmt, args);
    va_end(args);
    return s;
}

} // namespace tv
