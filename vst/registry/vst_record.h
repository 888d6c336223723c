// One installed plug-in as the options' plug-in lists hold it, and the owning lists kept in
// name order.
#pragma once
#include "vst/dll_type.h"

#include <memory>
#include <string>
#include <vector>

namespace tv {

struct TVstRecord {
    std::string Name;    // the library's file name without folder and extension
    std::string UID;     // the unique ID as four characters
    std::string Version; // "1" when the plug-in answers 0
    std::string EffName;
    std::string Vendor;
    std::string FilePath; // the settings key
    TDLLType DLLType = T32BIT;
    bool Selected = false; // marked for removal
};

using TVstRecordList = std::vector<std::unique_ptr<TVstRecord>>;

// The display name of a library path: its file name without the extension.
std::string PluginNameFromPath(const std::string& path);
// Whether a path names a plug-in library (".so", letter case ignored).
bool IsPluginLibrary(const std::string& path);
// Sorts by Name with letter case ignored; equal names keep their order.
void SortByName(TVstRecordList& list);
// The index of the entry with exactly this path, -1 when none.
int IndexOfPath(const TVstRecordList& list, const std::string& path);

} // namespace tv
