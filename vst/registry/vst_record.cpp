/*
 * Derives display names from library paths and sorts and searches the record lists; the search is
 * linear and by exact path, so it does not depend on the sort order.
 */
#include "vst/registry/vst_record.h"

#include "platform/file_util.h"

#include <algorithm>
#include <cctype>

namespace tv {

std::string PluginNameFromPath(const std::string& path) {
    std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "synth.2.so" becomes "synth.2", while a name whose only dot
    // comes first stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool IsPluginLibrary(const std::string& path) {
    return MatchesMask(ExtractFileName(path), "*.so");
}

void SortByName(TVstRecordList& list) {
    // Taking unsigned char matters, as tolower is undefined for negative values.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        return std::lexicographical_compare(a->Name.begin(), a->Name.end(), b->Name.begin(),
                                            b->Name.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
}

int IndexOfPath(const TVstRecordList& list, const std::string& path) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->FilePath == path) return static_cast<int>(i);
    return -1;
}

} // namespace tv
