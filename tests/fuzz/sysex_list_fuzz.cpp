// The GM-mode dialog's SysEx list on arbitrary INI text: every line of every group names a
// message of the list, and a second read removes nothing more.
#include "options/sysex_list.h"
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const tv::SysExList list = tv::ReadSysExList(ini);
    std::vector<std::string> groups = list.Groups;
    groups.push_back(tv::kAllGroups);
    for (const std::string& group : groups)
        for (const tv::SysExLine& line : tv::SysExLines(list, group))
            if (line.Message < 0 || size_t(line.Message) >= list.Messages.size()) std::abort();
    const std::string text = ini.GetText();
    tv::ReadSysExList(ini);
    if (ini.GetText() != text) std::abort();
    return 0;
}
