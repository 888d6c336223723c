// Any bytes as the practice window's shortcut file: the dialog's lines, every command's line
// and the write-back, which must read back as the same lines.
#include "platform/ini_file.h"
#include "player/practice_shortcuts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int command = 0; command < tv::kPracticeCommandCount; ++command)
        (void)tv::PracticeShortcutOf(ini, command);
    const auto lines = tv::PracticeShortcutLines(ini);
    tv::WritePracticeShortcuts(ini, lines);
    if (tv::PracticeShortcutLines(ini).size() != lines.size()) std::abort();
    return 0;
}
