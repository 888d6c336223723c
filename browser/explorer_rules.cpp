/*
 * Supplies the file list's filters and arrangement column, and loads and stores the browser's
 * folder and column width. The column text comes from a lookup passed in by the caller, then from
 * reading the start of the arrangement found. That read is bounded and cut after the [File]
 * section before the ini parser sees it, so the cost per row stays small.
 */
#include "browser/explorer_rules.h"

#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <cmath>
#include <fstream>

namespace tv::browser {

const char* ExplorerTypeFilter(int fileTypes) {
    switch (fileTypes) {
    case 1:
        return "*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr";
    case 2:
        return "*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz";
    default:
        return "*.*";
    }
}

std::string ArrColumnText(const std::string& path, bool isFolder,
                          const std::function<std::string(const std::string&)>& findArr) {
    if (isFolder || !IsMidiFile(path)) return "-";
    const std::string arr = findArr(path);
    if (arr.empty()) return {};
    // This opens the arrangement on disk, so each MIDI row that has one costs a file read.
    return ExtractFileName(arr) + (ReadArrHasMidiData(arr) ? "@" : "");
}

bool ArrHasMidiData(std::string_view head) {
    if (head.find('\0') != std::string_view::npos) return false;
    // The text ends before the section that follows [File].
    bool inFile = false;
    size_t pos = 0;
    while (pos < head.size()) {
        size_t end = head.find('\n', pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = TrimLine(head.substr(pos, end - pos));
        // A UTF-8 byte order mark can stand only at the very start; left in place it would hide
        // the "[" of a first-line section.
        if (pos == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line = TrimLine(line.substr(3));
        if (!line.empty() && line.front() == '[') {
            // A second header after [File] ends the part of interest, and everything from that
            // line on is dropped.
            if (inFile) {
                head = head.substr(0, pos);
                break;
            }
            const size_t close = line.find(']');
            // For "[File]" close is 5, so four characters are taken from index 1. A header without
            // "]" does not count as [File].
            inFile = close != std::string_view::npos && SameText(line.substr(1, close - 1), "File");
        }
        pos = end + 1;
    }
    MemIniFile ini;
    ini.SetText(head);
    return ini.ReadBool("File", "Has midi data", false);
}

bool ReadArrHasMidiData(const std::string& arrPath) {
    std::ifstream in(arrPath, std::ios::binary);
    if (!in) return false;
    std::string head(kArrHeadLimit, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the limit leaves the rest of the buffer zero-filled. Without this cut
    // those NUL bytes would make ArrHasMidiData take the text for binary.
    head.resize(static_cast<size_t>(in.gcount()));
    return ArrHasMidiData(head);
}

ExplorerSetup GetSavedFolder(const std::string& iniFileName, const std::string& dataFolder) {
    const MemIniFile ini(iniFileName);
    ExplorerSetup setup;
    setup.Folder =
        ini.ReadString("Files", "Explorer", ini.ReadString("Files", "MidiPath", dataFolder));
    setup.ColumnWidth = ini.ReadInteger("Files", "Explorer column width", 300);
    return setup;
}

void SaveExplorerSetup(const std::string& iniFileName, const std::string& folder, int width96) {
    MemIniFile ini(iniFileName);
    if (!folder.empty()) ini.WriteString("Files", "Explorer", folder);
    if (width96 >= 0) ini.WriteInteger("Files", "Explorer column width", width96);
    ini.UpdateFile();
}

int ScaledColumnWidth(int width96, double scale) {
    // nearbyint follows the current rounding mode, by default ties to even: 301 at scale 1.5 is
    // 451.5 and gives 452, while 303 is 454.5 and gives 454.
    return static_cast<int>(std::nearbyint(width96 * scale));
}

int UnscaledColumnWidth(int pixels, double scale) {
    // A scale of zero or less cannot be divided by, so the pixels are returned unchanged.
    return scale > 0 ? static_cast<int>(std::nearbyint(pixels / scale)) : pixels;
}

} // namespace tv::browser
