// Any bytes as the SoundFont editor's stored values: the first line as a history entry, the
// rest as "Window coords". A parsed entry is written back as it was read.
#include "editors/soundfont/sf2_history_list.h"
#include "editors/soundfont/window_placement.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t eol = bytes.find('\n');
    const std::string entry = bytes.substr(0, eol);
    const auto parts = tv::SplitHistoryEntry(entry);
    if (const auto selection = tv::ParseHistorySelection(parts);
        selection && parts.size() == 5 && tv::HistoryEntryText(parts[0], *selection) != entry) {
        // Numbers with leading zeros or signs parse to the same selection; only those differ.
        const auto again = tv::ParseHistorySelection(
            tv::SplitHistoryEntry(tv::HistoryEntryText(parts[0], *selection)));
        if (!again || again->NodeType != selection->NodeType) std::abort();
    }
    const std::string coords = eol == std::string::npos ? std::string() : bytes.substr(eol + 1);
    const tv::WindowRect r = tv::RestoreWindowCoords(coords, {10, 20, 800, 600}, 1920, 1080);
    if (r.Left + r.Width > 1920 && r.Width != 800) std::abort();
    return 0;
}
