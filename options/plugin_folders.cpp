/*
 * Converts folder lists between display lines, which carry a subfolder mark, and settings entries,
 * which hold the bare folder and 1 or 0. Reading adds the mark and writing takes it off, so a list
 * survives the round trip. The same mark decides how far the selection of plug-in records reaches.
 */
#include "options/plugin_folders.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "vst/registry/plugin_registry.h"

namespace tv {
namespace {

constexpr std::string_view kSubfolderMark = "/**/...";

bool HasMark(const std::string& line) {
    // CutSubfolderMark changes its argument, hence the copy.
    std::string cut = line;
    return CutSubfolderMark(cut);
}

} // namespace

FolderLine MakeFolderLine(const std::string& folder, bool subfolders) {
    // Any mark already in the text comes off first, so it cannot appear twice.
    FolderLine line{FolderOfLine(folder), subfolders ? 1 : 0};
    if (subfolders) line.Text += kSubfolderMark;
    return line;
}

std::string FolderOfLine(const std::string& line) {
    std::string folder = line;
    CutSubfolderMark(folder);
    return folder;
}

FolderList ReadFolderSection(const MemIniFile& ini, std::string_view section) {
    FolderList list;
    for (const std::string& key : ini.ReadSection(section)) {
        FolderLine line{key, ini.ReadInteger(section, key, 0)};
        if (line.Object == 1 && !HasMark(line.Text)) line.Text += kSubfolderMark;
        list.push_back(std::move(line));
    }
    return list;
}

void WriteFolderSection(MemIniFile& ini, std::string_view section, const FolderList& list) {
    // Without erasing first, folders removed from the list would stay in the section.
    ini.EraseSection(section);
    for (const FolderLine& line : list)
        ini.WriteInteger(section, FolderOfLine(line.Text), HasMark(line.Text) ? 1 : 0);
}

bool StoreFolderSection(const std::string& iniFileName, std::string_view section,
                        const FolderList& list) {
    MemIniFile ini(iniFileName);
    WriteFolderSection(ini, section, list);
    return ini.UpdateFile();
}

int IndexOfFolderLine(const FolderList& list, const std::string& text) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Text == text) return int(i);
    return -1;
}

int SelectRecordsOfFolder(TVstRecordList& records, const FolderLine& line, bool ignoreCase) {
    std::string folder = line.Text;
    // The cut must be the left operand: it then runs even when Object is 1, and the mark never
    // stays in the folder name.
    const bool subfolders = CutSubfolderMark(folder) || line.Object == 1;
    // The closing "/" keeps "/vst" from also taking "/vst2/" in the prefix test below.
    if (folder.empty() || folder.back() != '/') folder += '/';
    int marked = 0;
    for (const auto& record : records) {
        const std::string own = ExtractFilePath(record->FilePath);
        const bool same = ignoreCase ? SameText(own, folder) : own == folder;
        record->Selected = same || (subfolders && own.starts_with(folder));
        marked += record->Selected ? 1 : 0;
    }
    return marked;
}

} // namespace tv
