// Any bytes as an arrangement: the program files its effect chains name (every plug-in known)
// and the slot of a new alternative. Nothing on the disk is touched.
#include "core/arrangement_alternatives.h"
#include "core/arrangement_deletion.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile arr;
    arr.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto files = tv::ArrangementProgramFiles(
        arr, [](const std::string& plugin) { return plugin.empty() ? "" : "UID"; });
    // A name read as Windows-1252 grows to at most three UTF-8 bytes a byte.
    for (const std::string& file : files)
        if (file.size() > 3 * size) std::abort();
    tv::AlternativeSlot(arr, "/nonexistent/fuzz.t2arr", "/nonexistent/");
    return 0;
}
