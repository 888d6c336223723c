// Fuzz target: any bytes as a group file's text read into the editor's two pools and written
// back, and as a member file name for the folder scan's number rules.
#include "banks/group_rows.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tv::MemIniFile ini;
    ini.SetText(text);
    for (bool drums : {false, true}) {
        std::vector<tv::TGroupRow> rows(drums ? tv::kDrumRows : tv::kMelodicRows);
        tv::ReadGroupRows(ini, drums, rows);
        tv::WriteGroupRows(ini, drums, rows);
        tv::ScanFileNumber(std::string(text), drums, true);
    }
    return 0;
}
