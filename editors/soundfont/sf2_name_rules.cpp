/*
 * Checks a proposed file name byte by byte and stops at the first forbidden one.
 */
#include "editors/soundfont/sf2_name_rules.h"

namespace tv {

bool ValidSf2FileName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

} // namespace tv
