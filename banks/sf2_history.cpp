// Writing the sound-file history.
#include "banks/sf2_history.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <string>
#include <vector>

namespace tv {

void AddSf2History(const std::string& iniFileName, const std::string& file) {
    if (iniFileName.empty() || file.empty()) return;
    static constexpr const char* kSection = "Last Sf2 files";
    MemIniFile ini(iniFileName);
    if (!ini.Loaded()) return;
    const size_t count = ini.ReadSection(kSection).size();
    std::vector<std::string> older;
    for (size_t i = 0; i < count; ++i) {
        std::string entry = ini.ReadString(kSection, std::to_string(i));
        if (SameFileName(entry, file)) return;
        if (!entry.empty() && older.size() < kSf2HistoryOlder) older.push_back(std::move(entry));
    }
    ini.EraseSection(kSection);
    ini.WriteString(kSection, "0", file);
    for (size_t i = 0; i < older.size(); ++i)
        ini.WriteString(kSection, std::to_string(i + 1), older[i]);
    ini.UpdateFile();
}

} // namespace tv
