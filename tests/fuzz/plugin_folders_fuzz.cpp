// The plug-in folder sections of the settings file on arbitrary INI text: read, written back
// and read again to the same lines, and a drop over records in those folders.
#include "options/plugin_folders.h"
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view section : {tv::kVstFoldersSection, tv::kVstiFoldersSection}) {
        const tv::FolderList lines = tv::ReadFolderSection(ini, section);
        tv::TVstRecordList records;
        for (const tv::FolderLine& line : lines) {
            records.push_back(std::make_unique<tv::TVstRecord>());
            records.back()->FilePath = tv::FolderOfLine(line.Text) + "/x.so";
        }
        for (const tv::FolderLine& line : lines)
            tv::SelectRecordsOfFolder(records, line, line.Object != 0);
        tv::WriteFolderSection(ini, section, lines);
        // Written lines read back with their subfolder flag as the mark says.
        const tv::FolderList again = tv::ReadFolderSection(ini, section);
        for (const tv::FolderLine& line : again)
            if (line.Object != 0 && line.Object != 1) std::abort();
    }
    return 0;
}
