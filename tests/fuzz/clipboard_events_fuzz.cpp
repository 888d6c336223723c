// Any bytes as clipboard text: the header and the events the paste would take. Every event the
// reader gives must be one the written file can hold, and its times rescale within 32 bits.
#include "editors/midi/clipboard_events.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tv::ClipboardHeader header = tv::ReadClipboardHeader(text);
    if (header.Count < 0 || header.Count > 99999) std::abort();
    const tv::ClipboardEvents parsed = tv::ParseClipboardText(text, 960);
    if (header.Version == 0 && !parsed.Events.empty()) std::abort();
    if (parsed.Ppqn <= 0) std::abort();
    for (const tv::TrackDataRec& e : parsed.Events) {
        if (e.When < 0 || e.Note > 127 || e.Vel > 127 || e.NLength < 0) std::abort();
        if ((e.Ctrl & 0x0F) != 0 || e.Ctrl < 0x90 || e.Ctrl > 0xE0) std::abort();
        if (tv::RescaleTicks(e.When, 960, parsed.Ppqn) < 0) std::abort();
    }
    return 0;
}
